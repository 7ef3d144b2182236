#include "main_form_fixture.h"

#include "platform/image.h"
#include "render/many_shape.h"
#include "widgets/pictor.h"
#include "wizard/gui/button_wiz_form.h"

#include <QAction>
#include <QImage>

namespace {

class ButtonWizardCommandTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        Start();
        Form->PageControl1()->setCurrentIndex(0);
        Base("Btn_Fill_Style")->SetTextString("Solid");
        Base("Btn_Glass_Depth")->SetTextString("4");
        Base("Btn_Width")->SetTextString("100");
        Base("Btn_Height")->SetTextString("40");
        Form->FormatButtonBase(false);
        Form->SetTemplateModified(false);
        Messages.clear();
        Dialogs.clear();
    }
    TPropGridTextRow *Base(const char *name) { return Form->Design().BaseGrid()->RowByName(name); }

    // Runs the hidden wizard command; the wizard window closes with result, and its picture and
    // caption as it was run are kept.
    void RunWizard(int result)
    {
        OnDialog = [this, result](QDialog &dialog) {
            if (auto *wizard = qobject_cast<TButtonWizForm *>(&dialog)) {
                Title = wizard->windowTitle();
                Parent = wizard->parentWidget();
                Picture = wizard->ButtonWizImage()->Bitmap().ToImage().convertToFormat(QImage::Format_RGB888);
            }
            return result;
        };
        QAction *command = Form->Action("BtnMakerBtn");
        ASSERT_TRUE(command);
        EXPECT_FALSE(command->isVisible()) << "no user reaches the wizard";
        command->trigger();
    }

    QString Title;
    QWidget *Parent = nullptr;
    QImage Picture;
};

} // namespace

TEST_F(ButtonWizardCommandTest, InsertMakesTheWizardsPictureTheBaseFill)
{
    Answer = [](const QString &) { return QMessageBox::Yes; };
    RunWizard(QDialog::Accepted);
    EXPECT_EQ(Dialogs, QStringList{"TButtonWizForm"});
    EXPECT_EQ(Title, "Tessarine");
    EXPECT_EQ(Parent, Form.get());
    ASSERT_FALSE(Picture.isNull());
    EXPECT_GT(Picture.width(), 10);

    // The base now holds the wizard's picture, and its row holds the same picture.
    EXPECT_EQ(Form->ButtonBase().Image().ToImage().convertToFormat(QImage::Format_RGB888), Picture);
    QImage row;
    ASSERT_TRUE(row.loadFromData(Base("Btn_Fill_Image")->Text(), "BMP"));
    EXPECT_EQ(row.convertToFormat(QImage::Format_RGB888), Picture);
    // Flattened on Yes: the base takes the picture's size and shows it plainly, without glass.
    EXPECT_EQ(Messages, QStringList{"Flatten button features so that image is now the button?"});
    EXPECT_EQ(Base("Btn_Fill_Style")->TextString(), "Graphic");
    EXPECT_EQ(Base("Btn_Width")->TextString(), QString::number(Picture.width()));
    EXPECT_EQ(Base("Btn_Height")->TextString(), QString::number(Picture.height()));
    EXPECT_EQ(Form->ButtonBase().Width(), Picture.width());
    EXPECT_EQ(Base("Btn_Glass_Depth")->TextString(), "0");
    EXPECT_TRUE(Form->TemplateModified());
}

TEST_F(ButtonWizardCommandTest, CancelTakesNothing)
{
    const QByteArray fill = Base("Btn_Fill_Image")->Text();
    RunWizard(QDialog::Rejected);
    EXPECT_EQ(Dialogs, QStringList{"TButtonWizForm"});
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Base("Btn_Fill_Image")->Text(), fill);
    EXPECT_EQ(Base("Btn_Fill_Style")->TextString(), "Solid");
    EXPECT_EQ(Base("Btn_Glass_Depth")->TextString(), "4");
    EXPECT_EQ(Form->ButtonBase().Width(), 100);
    EXPECT_FALSE(Form->TemplateModified());
}
