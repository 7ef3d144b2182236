#include "main_form_fixture.h"

#include "app/long_lived_forms.h"
#include "helper/gui/orvel_helper.h"
#include "platform/image.h"
#include "render/many_shape.h"
#include "widgets/pictor.h"
#include "wizard/gui/button_wiz_form.h"

#include <QAction>
#include <QImage>
#include <QWindow>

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

// The editor's tool windows stay above the editor; the wizard, modal over all of them, must not
// come up under them, where they would cover its preview and its buttons; nor must the message
// boxes it raises.
TEST_F(ButtonWizardCommandTest, WizardComesUpAboveTheToolWindows)
{
    TLongLivedForms &forms = Form->Forms;
    const QList<QWidget *> tools = {forms.ObjectOptionsForm, forms.ObjectPositionForm, forms.PreviewImageForm};
    for (QWidget *tool : tools)
        ASSERT_TRUE(tool);
    const auto onTop = [](const QWidget *window) {
        return window->windowHandle() && window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    };
    QStringList runs;
    TDialogRunner::SetRunner([&](QDialog &dialog) {
        runs << QStringLiteral("%1 %2")
                    .arg(QString::fromLatin1(dialog.metaObject()->className()))
                    .arg(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? "on top" : "plain");
        if (qobject_cast<TButtonWizForm *>(&dialog)) {
            // The tool windows that stay on top come down while the wizard is up, so that a click
            // on one cannot bring it over the wizard.
            for (QWidget *tool : tools)
                if (tool->isVisible() && onTop(tool))
                    runs << tool->objectName() + " on top";
            TDialogRunner::Message(&dialog, QMessageBox::Warning, QString(), "Note", QMessageBox::Ok);
        }
        return int(QDialog::Rejected);
    });
    // No tool window, the preview alone (a tool window that does not stay on top), all of them.
    for (const QList<QWidget *> &shown : {QList<QWidget *>{}, QList<QWidget *>{forms.PreviewImageForm}, tools}) {
        SCOPED_TRACE(shown.size());
        Form->OrvelHelper1()->HideHelper();
        for (QWidget *tool : tools)
            tool->setVisible(shown.contains(tool));
        runs.clear();
        Form->Action("BtnMakerBtn")->trigger();
        const QString how = shown.isEmpty() ? "plain" : "on top";
        EXPECT_EQ(runs, (QStringList{"TButtonWizForm " + how, "QMessageBox " + how}));
    }
    // They go up again after it.
    EXPECT_TRUE(onTop(forms.ObjectOptionsForm));
    EXPECT_TRUE(onTop(forms.ObjectPositionForm));
}
