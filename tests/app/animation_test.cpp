#include "main_form_fixture.h"

#include "animation/gui/animation_forms.h"
#include "model/frame_objects.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

class AnimationTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        Answer = [](const QString &) { return QMessageBox::Yes; };
        Start();
        Form->AddFrame(false);
        Form->AddFrame(false); // pages: base, frames 1 to 3
        Messages.clear();
    }
    int Pages() const { return Form->PageControl1()->count(); }
    QStringList Thumbnails() const
    {
        QStringList names;
        for (QObject *child : Form->AnimatedCells()->children())
            names << child->objectName();
        return names;
    }
    QString RowText(int page, const QString &suffix)
    {
        QString group;
        HasAnimationProperites(Form->Design().Grid(page), group);
        return QString::fromUtf8(Form->Design().Grid(page)->RowByName(group + suffix)->Text());
    }
    static QString Exports()
    {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/animation_exports");
        QDir().mkpath(dir);
        return dir + '/';
    }
};

} // namespace

TEST_F(AnimationTest, BuildShowsTheAnimationAndAThumbnailPerPage)
{
    ASSERT_EQ(Pages(), 4);
    EXPECT_EQ(Form->StartingFrameIndex()->maximum(), 3); // follows the frame commands
    Form->PageControl1()->setCurrentIndex(2);
    Form->DoAnimationBtn()->click();
    ASSERT_NE(Form->ImageAnimate()->Picture(), nullptr);
    EXPECT_GE(Form->ImageAnimate()->Picture()->Count(), 2);
    EXPECT_EQ(Thumbnails(), (QStringList{"FrameImage1", "FrameImage2", "FrameImage3"}));
    EXPECT_EQ(Form->ActivePageIndex(), 2);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

    // A thumbnail click while the animation page shows: its page, on the edit page.
    Form->PreviewNotebook()->setCurrentIndex(2);
    auto *third = Form->AnimatedCells()->findChild<TFrameThumbnail *>("FrameImage3");
    ASSERT_NE(third, nullptr);
    third->OnClick(third->Tag);
    EXPECT_EQ(Form->ActivePageIndex(), 3);
    EXPECT_EQ(Form->PreviewNotebook()->currentIndex(), 0);

    // Releasing the button clears the preview; a new build replaces the thumbnails.
    Form->DoAnimationBtn()->click();
    EXPECT_EQ(Form->ImageAnimate()->Picture(), nullptr);
    Form->StartingFrameIndex()->setValue(3);
    Form->DoAnimationBtn()->click();
    EXPECT_EQ(Thumbnails(), QStringList{"FrameImage3"});
}

TEST_F(AnimationTest, TheBuildCannotBeEnteredAgainWhileItRuns)
{
    // Posted before the build, run when it lets events through.
    bool ran = false;
    QTimer::singleShot(0, Form.get(), [&] {
        ran = true;
        ASSERT_TRUE(Form->AnimationBuilding());
        Form->DoAnimation();
        Form->PageControl1()->setCurrentIndex(3);
        Form->DeleteFramePopClick();
        Form->close();
        Form->ExportAnimationasMenuClick();
    });
    Form->DoAnimation();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Form->AnimationBuilding());
    EXPECT_EQ(Pages(), 4);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Thumbnails().size(), 3);
    ASSERT_NE(Form->ImageAnimate()->Picture(), nullptr);
}

TEST_F(AnimationTest, ExportWritesAGifAndAsksBeforeReplacingAnotherFile)
{
    const QString chosen = Exports() + QStringLiteral("exported.png");
    const QString gif = Exports() + QStringLiteral("exported.gif");
    QFile::remove(gif);
    Form->AnimationSaveDialog = [&](const QString &start) {
        EXPECT_TRUE(start.endsWith(QStringLiteral("default.gif"))) << start.toStdString();
        return chosen;
    };
    Form->ExportAnimationasMenuClick(); // builds first: the preview was empty
    ASSERT_TRUE(QFile::exists(gif));
    EXPECT_FALSE(QFile::exists(chosen));
    TGIFImage reread;
    reread.LoadFromFile(gif);
    EXPECT_GE(reread.Count(), 2);
    EXPECT_TRUE(Messages.isEmpty());

    QFile::resize(gif, 10);
    Answer = [](const QString &) { return QMessageBox::No; };
    Form->ExportAnimationasMenuClick();
    EXPECT_EQ(Messages, QStringList{"File exists, overwrite?"});
    EXPECT_EQ(QFileInfo(gif).size(), 10);
    Answer = [](const QString &) { return QMessageBox::Yes; };
    Form->ExportAnimationasMenuClick();
    EXPECT_GT(QFileInfo(gif).size(), 10);
}

TEST_F(AnimationTest, GlobalOptionsWriteTheCheckedFramesRows)
{
    // Frame 2 loses its group's rows by having none: take a frame without a group.
    Form->PageControl1()->setCurrentIndex(1);
    OnDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TGlobalAnimForm &>(dialog);
        EXPECT_EQ(form.FrameLB->count(), 3);
        EXPECT_EQ(form.AnimationSpeedSP->value(), 20);
        EXPECT_EQ(form.ReplaceModeCBx->currentText(), QStringLiteral("Previous"));
        form.FrameLB->item(0)->setCheckState(Qt::Unchecked);
        form.AnimationSpeedSP->setValue(35);
        form.ReplaceModeCBx->setCurrentIndex(2);
        return int(QDialog::Accepted);
    };
    const QString before = RowText(1, "_DelaySpeed");
    Form->GlobalAnimationOptionsPopClick();
    EXPECT_EQ(RowText(1, "_DelaySpeed"), before);
    EXPECT_EQ(RowText(2, "_DelaySpeed"), QStringLiteral("35"));
    EXPECT_EQ(RowText(3, "_ReplaceMode"), QStringLiteral("With Background Color"));

    Form->PageControl1()->setCurrentIndex(2);
    OnDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TAnimationOptionsForm &>(dialog);
        EXPECT_EQ(form.DelaySpeed_SE->value(), 35);
        EXPECT_EQ(form.ReplaceMode_Cbx->currentIndex(), 2);
        form.DelaySpeed_SE->setValue(7);
        form.ReplaceMode_Cbx->setCurrentIndex(0);
        return int(QDialog::Accepted);
    };
    Form->FrameAnimationOptions1Click();
    EXPECT_EQ(RowText(2, "_DelaySpeed"), QStringLiteral("7"));
    EXPECT_EQ(RowText(2, "_ReplaceMode"), QStringLiteral("Do Not Remove"));
}

TEST_F(AnimationTest, DoubleClickTakesThePreviewsColourAsTransparentColour)
{
    Form->DoAnimationBtn()->click();
    ASSERT_NE(Form->ImageAnimate()->Picture(), nullptr);
    Form->ImageAnimateDblClick();
    const QString text =
        QString::fromUtf8(Form->Design().BaseGrid()->RowByName("Btn_GIF_TransparencyColor")->Text());
    EXPECT_EQ(StringToColor(text), TColor(Form->ImageAnimate()->ShownPixel(10, 10)));
}
