/*
 * Exercises the main form's project handling end to end: writing a design to a .ban file with a
 * .bmp preview beside it, reading it into a fresh window, Save As naming and its overwrite
 * question, New, opening through the preview, refusing damaged files, failed writes, composing the
 * final image, font smoothing, turning text into an image, and the recent-files list. ProjectTest
 * builds on MainFormTest. Its SetUp leaves every test with a started form, an unmodified design
 * and an empty message log. Questions and file dialogs are scripted through the Answer and
 * OnDialog hooks, which must be set before the command that shows them. Designs are compared as
 * their serialised bytes, and project files go into a temporary folder the fixture owns.
 */
#include "main_form_fixture.h"

#include "model/project_file.h"
#include "platform/control_surface.h"
#include "platform/image.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "widgets/file_menu_handler.h"
#include "widgets/graphic_host.h"
#include "widgets/pictor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QTabWidget>
#include <QTreeWidget>

#include <unistd.h>

namespace {

// Yields an empty array when the file cannot be opened, so a missing file just compares unequal to
// any saved content instead of stopping the test here.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fatal assertion inside this void helper returns only from the helper, not from the calling
// test, so a failed open is reported and the caller carries on.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ProjectTest : public MainFormTest
{
protected:
    // Order matters: the base setup comes first, the folder must exist before any path is built
    // from it, and the flag and log are reset after Start so nothing from starting counts in a
    // test's checks.
    void SetUp() override
    {
        MainFormTest::SetUp();
        ASSERT_TRUE(FProjects.isValid());
        Start();
        Form->SetTemplateModified(false);
        Messages.clear();
    }

    // The surface holding the graphic controls of the objects on the shown frame; tests walk it to
    // count or find objects by component name.
    TControlSurface &Canvas() { return Form->BackgroundScrollBox()->Surface(); }
    // The named row must exist, since FindRow's result is used without a check.
    QString Row(const QString &name) { return Form->Design().FindRow(name)->TextString(); }
    void SetRow(const QString &name, const QString &value)
    {
        Form->Design().FindRow(name)->SetTextString(value);
    }
    // The serialised design is the measure of equality used throughout, both against files on disk
    // and between windows.
    QByteArray DesignBytes() { return SaveDesignToBytes(Form->Design()); }
    // Every project a test writes goes here and disappears with the fixture's temporary folder.
    QString Path(const QString &name) const { return FProjects.filePath(name); }

    // Three frames, one object of each kind on the first, a 200 x 60 base.
    void MakeSampleDesign()
    {
        SetRow("Btn_Width", "200");
        SetRow("Btn_Height", "60");
        // Sized and filled before the image object is added; an added image object takes the
        // preloaded picture's size, as the composition test checks with a 12 by 7 picture.
        TBitmap &picture = Form->PreloadedImage();
        picture.SetSize(20, 10);
        picture.Canvas().Brush().SetColor(clRed);
        picture.Canvas().FillRect(TRect{0, 0, 20, 10});
        QString name;
        Form->AddImageToCurrentFrame(1, true, name);
        Form->AddLineToCurrentFrame(1, name);
        Form->AddShapeToCurrentFrame(1, name);
        // Two more frames make three, which with the base page gives the four tab pages the reload
        // test expects.
        Form->AddFrame(false);
        Form->AddFrame(false);
        // Frame 1 is made active and refreshed so that the saved project records it as the active
        // page and its objects are on the canvas.
        Form->GotoButtonFrame(1);
        Form->RefreshFrameMenuClick();
    }

    // Chooses file in the next file dialog.
    void ChooseInDialog(const QString &file)
    {
        // The name is captured by copy, so the handler outlives the argument; the cast is
        // unchecked, so the next dialog shown must be a file dialog.
        OnDialog = [file](QDialog &dialog) {
            static_cast<QFileDialog &>(dialog).selectFile(file);
            return int(QDialog::Accepted);
        };
    }

    // Removed together with its contents when the fixture is destroyed.
    QTemporaryDir FProjects;
};

TEST_F(ProjectTest, SampleProjectIsWrittenWithItsPreviewAndReadBackAlike)
{
    MakeSampleDesign();
    // Unlike the other tests, this sample goes into a folder relative to the working directory, so
    // it stays after the run.
    QDir().mkpath("project_samples");
    const QString file = QDir("project_samples").absoluteFilePath("sample-project.ban");
    ASSERT_TRUE(Form->SaveButtonToStream(file));
    EXPECT_FALSE(Form->TemplateModified());
    EXPECT_EQ(Form->windowTitle(), "Tessarine: sample-project.ban");
    const QByteArray saved = ReadAll(file);
    // What was written to disk must match the form's own serialisation byte for byte.
    EXPECT_EQ(saved, DesignBytes());
    // Reading brings a design up to date once (captions of today); from then on it reads as written.
    const QByteArray current = SaveDesignToBytes(*LoadDesignFromBytes(saved));

    // ImageMagick reads the preview at the base's size.
    QProcess identify;
    // With "-format %w %h" and "info:", convert prints just width and height, so a 200 by 60 base
    // set through the rows must print "200 60"; the wait gives up after 30000 ms.
    identify.start("/usr/bin/convert", {file + ".bmp", "-format", "%w %h", "info:"});
    ASSERT_TRUE(identify.waitForFinished(30000));
    EXPECT_EQ(identify.readAllStandardOutput().trimmed(), "200 60");

    // Another window opens it as it was: four pages, frame 1 active with its four objects shown.
    Form.reset();
    // The first window was destroyed, so the second one shares no state with it and everything
    // checked below comes from the file.
    TForm1 &form = Start();
    ASSERT_TRUE(form.LoadButtonFromStream(file));
    EXPECT_EQ(form.PageControl1()->count(), 4);
    EXPECT_EQ(form.PageControl1()->tabText(0), "Banner");
    EXPECT_EQ(form.ActivePageIndex(), 1);
    EXPECT_EQ(form.windowTitle(), "Tessarine: sample-project.ban");
    EXPECT_FALSE(form.TemplateModified());
    // Compared with the once-updated bytes rather than the file's, since reading brings the design
    // up to date once.
    EXPECT_EQ(SaveDesignToBytes(form.Design()), current);
    EXPECT_EQ(form.ButtonBaseInspector()->Model(), form.Design().BaseGrid());
    // Four is one more than MakeSampleDesign adds, because the frame already holds an object
    // before the image, line and shape are added.
    int shown = 0;
    for (TGraphicControl *c : Canvas().Controls())
        shown += c->Visible() && form.IsFrameObject(c);
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(form.ButtonBase().Width(), 200);
    EXPECT_EQ(form.FrameTV()->topLevelItemCount(), 3);
}

TEST_F(ProjectTest, SaveAsWritesABanFileThatHeadsTheRecentList)
{
    // Every question is answered Yes, so only the dialog's file choice decides where each save
    // goes.
    Answer = [](const QString &) { return QMessageBox::Yes; };
    const struct
    {
        const char *Typed, *Saved;
    } cases[] = {{"plain", "plain.ban"}, {"other.txt", "other.ban"}, {"kept.ban", "kept.ban"}};
    int notes = 0;
    // The three cases: a name with no extension gets ".ban", a ".txt" extension is replaced, and a
    // ".ban" name is kept as typed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        Messages.clear();
        Form->SetTemplateModified(true);
        ChooseInDialog(Path(c.Typed));
        EXPECT_TRUE(Form->SaveAsMenuClick());
        const QString saved = Path(c.Saved);
        EXPECT_TRUE(QFileInfo(saved).isFile());
        EXPECT_TRUE(QFileInfo(saved + ".bmp").isFile());
        // The typed name must never be created as a file of its own unless it is already the saved
        // name.
        EXPECT_FALSE(QFileInfo::exists(Path(c.Typed)) && QString(c.Typed) != c.Saved);
        EXPECT_EQ(Form->ProjectFileName(), saved);
        EXPECT_EQ(Form->FileMenuHandler()->RecentList().Items().value(0), saved);
        EXPECT_EQ(Form->FileMenuHandler()->FileName(), saved);
        EXPECT_FALSE(Form->TemplateModified());
        // Counted over all three saves; the loop expects the export note exactly once.
        notes += Messages.filter("you will need to use the Export option").size();
        // Opening the File menu refreshes the command states, and Save is enabled now that the
        // project has a file name; the New test sees the opposite without one.
        Form->File1Click();
        EXPECT_TRUE(Form->Action("SaveMenu")->isEnabled());
    }
    EXPECT_EQ(notes, 1) << "the export note comes with the first save only";
    EXPECT_TRUE(Form->SavedFirstTemplate());
}

TEST_F(ProjectTest, DeclinedOverwriteOrCancelledDialogKeepsTheProjectName)
{
    const QString first = Path("first.ban"), taken = Path("taken.ban");
    // Written directly, without Save As, so that "taken.ban" exists but is not the current
    // project.
    ASSERT_TRUE(Form->SaveButtonToStream(taken));
    const QByteArray takenBytes = ReadAll(taken);
    Answer = [](const QString &) { return QMessageBox::Yes; };
    ChooseInDialog(first);
    ASSERT_TRUE(Form->SaveAsMenuClick());

    SetRow("Btn_Width", "321");
    Form->SetTemplateModified(true);
    Messages.clear();
    // Only the overwrite question gets No, so the refusal can come from nowhere else.
    Answer = [](const QString &text) {
        return text.startsWith("Overwrite existing") ? QMessageBox::No : QMessageBox::Yes;
    };
    // Typed without an extension, the name becomes "taken.ban" and collides with the existing
    // file, which triggers the overwrite question.
    ChooseInDialog(Path("taken"));
    EXPECT_FALSE(Form->SaveAsMenuClick());
    EXPECT_EQ(Messages.filter("Overwrite existing " + taken + " file?").size(), 1);
    EXPECT_EQ(ReadAll(taken), takenBytes);
    EXPECT_EQ(Form->ProjectFileName(), first);
    EXPECT_TRUE(Form->TemplateModified());

    // With no handler the file dialog is cancelled, and Save As reports failure while leaving the
    // name alone.
    OnDialog = nullptr; // cancelled
    EXPECT_FALSE(Form->SaveAsMenuClick());
    EXPECT_EQ(Form->ProjectFileName(), first);

    // Save writes to the project the user chose, without a question.
    Messages.clear();
    // The width set before the refused Save As must reach "first.ban", while "taken.ban" keeps its
    // old bytes.
    Form->SaveMenuClick();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(LoadDesignFromBytes(ReadAll(first))->FindRow("Btn_Width")->TextString(), "321");
    EXPECT_EQ(ReadAll(taken), takenBytes);
}

TEST_F(ProjectTest, NewLoadsTheShippedDesignAndAsksOnlyWhenThereAreChanges)
{
    ASSERT_TRUE(Form->SaveButtonToStream(Path("a.ban")));
    // Opening through the file menu handler makes "a.ban" the current project, which New must then
    // drop.
    ASSERT_TRUE(Form->FileMenuHandlerOpen(Path("a.ban")) == false);
    ASSERT_EQ(Form->ProjectFileName(), Path("a.ban"));

    SetRow("Btn_Width", "222");
    Form->SetTemplateModified(true);
    Form->New1Click(); // answered No
    EXPECT_EQ(Messages,
              QStringList{"Current template has been modified. Do you wish to continue and lose changes?"});
    EXPECT_EQ(Row("Btn_Width"), "222");
    EXPECT_EQ(Form->ProjectFileName(), Path("a.ban"));

    Form->SetTemplateModified(false);
    Messages.clear();
    Form->New1Click();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Form->windowTitle(), "Tessarine: new.ban");
    // "468" is the width of the shipped design, distinct from anything the tests set, so it shows
    // that New really loaded it.
    EXPECT_EQ(Row("Btn_Width"), "468");
    // The shipped design has one frame, giving two pages counting the base.
    EXPECT_EQ(Form->PageControl1()->count(), 2);
    EXPECT_TRUE(Form->ProjectFileName().isEmpty());
    Form->File1Click();
    // With no project file name there is nowhere to save to, so both Save commands stay disabled
    // until Save As.
    EXPECT_FALSE(Form->Action("SaveMenu")->isEnabled());
    EXPECT_FALSE(Form->Action("SaveBtn")->isEnabled());
    EXPECT_NE(Canvas().FindComponent("Button_Caption_0"), nullptr);
}

TEST_F(ProjectTest, ChoosingThePreviewBitmapOpensItsProject)
{
    const QString file = Path("pic.ban");
    SetRow("Btn_Width", "150");
    ASSERT_TRUE(Form->SaveButtonToStream(file));
    Form->New1Click();
    ASSERT_EQ(Row("Btn_Width"), "468");
    // The dialog picks "pic.ban.bmp", yet the project loaded and added to the recent list is
    // "pic.ban".
    ChooseInDialog(file + ".bmp");
    Form->OpenMenuClick();
    EXPECT_EQ(Row("Btn_Width"), "150");
    EXPECT_EQ(Form->ProjectFileName(), file);
    EXPECT_EQ(Form->FileMenuHandler()->RecentList().Items().value(0), file);
    // Only a trailing ".bmp" names a preview.
    EXPECT_EQ(ProjectNameFromOpenedFile("/x/a.bmp.ban"), "/x/a.bmp.ban");
}

TEST_F(ProjectTest, DamagedFilesAreRefusedAndTheOpenDesignStays)
{
    MakeSampleDesign();
    const QString good = Path("good.ban");
    ASSERT_TRUE(Form->SaveButtonToStream(good));
    const QByteArray bytes = ReadAll(good);
    // The open design: the sample as read back, with a change not saved.
    QByteArray before;
    // Each reopen reads the good file and then changes the width, so "before" differs from the
    // file; a refused load that still replaced the design would show up as a mismatch.
    const auto reopen = [&] {
        ASSERT_TRUE(Form->LoadButtonFromStream(good)) << Messages.join("|").toStdString();
        SetRow("Btn_Width", "123");
        before = DesignBytes();
    };
    reopen();
    const QString title = Form->windowTitle();
    const QString bad = Path("bad.ban");
    // Returns true for a refusal with exactly one message and the design and title unchanged; a
    // file that still reads returns false after restoring the starting state.
    auto refused = [&](const QByteArray &content) {
        WriteAll(bad, content);
        Messages.clear();
        if (Form->LoadButtonFromStream(bad)) {
            // A change that still reads is a design of its own; the next case starts over.
            reopen();
            return false;
        }
        EXPECT_EQ(Messages.size(), 1);
        EXPECT_EQ(DesignBytes(), before);
        EXPECT_EQ(Form->windowTitle(), title);
        return true;
    };
    // Truncations to empty, to 3 and 9 bytes, to a third, and to all but the last byte must each
    // be refused.
    for (qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(9), bytes.size() / 3, bytes.size() - 1})
        EXPECT_TRUE(refused(bytes.left(cut))) << cut;
    // Most bytes of a project are row text, where a flip still reads; which sampled flips land on
    // structure depends on the design's size, so sample densely enough that refusals show on any.
    int flipsRefused = 0;
    // The step is one 160th of the file, about 160 samples; a 16000-byte project, for example, is
    // flipped at every 100th byte.
    for (qsizetype at = 0; at < bytes.size(); at += bytes.size() / 160) {
        QByteArray flipped = bytes;
        // XOR with a nonzero mask always changes the byte, so every sample really is damaged.
        flipped[at] = char(flipped[at] ^ 0xA5);
        flipsRefused += refused(flipped);
    }
    EXPECT_GT(flipsRefused, 10);
    // After all the reopens the open design is still the four-page sample.
    EXPECT_EQ(Form->PageControl1()->count(), 4);

    // Something that is no file at all.
    Messages.clear();
    // A folder path must be refused just like a damaged file, leaving the design as it was.
    EXPECT_FALSE(Form->LoadButtonFromStream(FProjects.path()));
    EXPECT_EQ(DesignBytes(), before);
}

TEST_F(ProjectTest, SaveThatCannotBeWrittenLeavesTheOldFilesAndTheChangeFlag)
{
    const QString file = Path("kept.ban");
    ASSERT_TRUE(Form->SaveButtonToStream(file));
    const QByteArray old = ReadAll(file), oldPreview = ReadAll(file + ".bmp");
    SetRow("Btn_Width", "99");
    Form->SetTemplateModified(true);
    // Root ignores folder permissions, so the read-only case runs only for other users.
    if (geteuid() != 0) {
        // A folder that takes no new file.
        ASSERT_TRUE(QFile::setPermissions(FProjects.path(), QFile::ReadOwner | QFile::ExeOwner));
        EXPECT_FALSE(Form->SaveButtonToStream(file));
        // Write permission is restored before the checks so that later steps and the temporary
        // folder's removal can proceed.
        QFile::setPermissions(FProjects.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(ReadAll(file), old);
        EXPECT_EQ(ReadAll(file + ".bmp"), oldPreview);
    }
    // Refused whoever we are: the preview's name is taken by a folder.
    ASSERT_TRUE(QFile::remove(file + ".bmp"));
    ASSERT_TRUE(QDir(FProjects.path()).mkdir("kept.ban.bmp"));
    Messages.clear();
    EXPECT_FALSE(Form->SaveButtonToStream(file));
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_TRUE(Form->TemplateModified());
    // Only "kept.ban" remains, the preview having been removed above, so the failed save must
    // leave no partial or temporary files behind.
    EXPECT_EQ(QDir(FProjects.path()).entryList(QDir::Files), QStringList{"kept.ban"});
}

TEST_F(ProjectTest, CompositionShowsItsProgressAndRestoresTheCursor)
{
    // The shipped base is 468 by 60. After composing, the status panel is empty and no override
    // cursor is left in place.
    ASSERT_TRUE(Form->DrawfinalImage(0));
    EXPECT_EQ(Form->Pictor1()->Bitmap().Width(), 468);
    EXPECT_EQ(Form->Pictor1()->Bitmap().Height(), 60);
    EXPECT_EQ(Form->StatusPanelText(2), "");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(Form->ImageMapLines());
    EXPECT_EQ(Form->ImageMapLines()->value(0), "<MAP NAME=\"\">");

    // The preview window shows a copy with a margin of five around it.
    TPreviewImageForm *preview = Form->Forms.PreviewImageForm;
    // With the preview window shown, composing also sizes it to the picture plus a margin of five
    // on every side: 468 + 10 by 60 + 10 gives 478 by 70.
    preview->show();
    ASSERT_TRUE(Form->DrawfinalImage(0));
    EXPECT_EQ(preview->PreviewImage->Bitmap().Width(), 468);
    EXPECT_EQ(preview->size(), QSize(478, 70));

    // An image object shows its own size, also while smoothing composes at twice the size.
    Form->PreloadedImage().SetSize(12, 7);
    QString name;
    // Adds an image taking the 12 by 7 preloaded picture.
    Form->AddImageToCurrentFrame(1, true, name);
    ASSERT_TRUE(Form->Action("AntiAliasingMenu")->isChecked());
    ASSERT_TRUE(Form->DrawfinalImage(0));
    // Smoothing is on here, and the panels must still show the object's own 12:7, not the doubled
    // working size.
    EXPECT_EQ(Form->StatusPanelText(0), "12:7");
    EXPECT_EQ(Form->StatusPanelText(1), "12:7");
    Form->AntiAliasingMenuClick();
    ASSERT_TRUE(Form->DrawfinalImage(0));
    EXPECT_EQ(Form->StatusPanelText(0), "12:7");

    // A base without size: reported, the previous picture kept.
    const QImage previous = Form->Pictor1()->Bitmap().ToImage();
    // A width of zero is refused before anything is drawn, so the last picture survives and the
    // cursor is restored.
    Form->ButtonBase().SetBounds(0, 0, 0, 60);
    EXPECT_FALSE(Form->DrawfinalImage(0));
    EXPECT_EQ(Form->StatusPanelText(2), "Invalid Base Size...");
    EXPECT_EQ(Form->Pictor1()->Bitmap().ToImage(), previous);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ProjectTest, FontSmoothingOnlyTurnsItsCheckMarkAndIsSaved)
{
    QAction *smoothing = Form->Action("AntiAliasingMenu");
    ASSERT_TRUE(smoothing);
    EXPECT_EQ(smoothing->text(), "Font Smoothing");
    const bool was = smoothing->isChecked();
    // The flag is cleared first so that the check below shows smoothing does not count as a design
    // change.
    Form->SetTemplateModified(false);
    Form->AntiAliasingMenuClick();
    EXPECT_NE(smoothing->isChecked(), was);
    EXPECT_FALSE(Form->TemplateModified());
    // Triggering the checkable action toggles it too, so three toggles in all end at the opposite
    // of the starting state.
    smoothing->trigger();
    EXPECT_EQ(smoothing->isChecked(), was);
    Form->AntiAliasingMenuClick();
    // Closing writes the setting; the read's default is the old state, so a missing key fails the
    // check.
    Form->close();
    EXPECT_EQ(TIniFile(IniPath()).ReadBool("Defaults", "AntiAlias", was), !was);
}

TEST_F(ProjectTest, TextObjectBecomesAnImageCutFromTheFinalImage)
{
    auto *label = Canvas().FindComponentAs<TEZLabel>("Button_Caption_0");
    ASSERT_TRUE(label);
    SetRow("Button_Text_0_Position_Left", "10");
    SetRow("Button_Text_0_Position_Top", "5");
    SetRow("Button_Text_0_Position_Width", "60");
    SetRow("Button_Text_0_Position_Height", "20");
    // The label's bounds follow from the rows: right = 10 + 60 = 70 and bottom = 5 + 20 = 25.
    Form->RefreshFrameMenuClick();
    ASSERT_EQ(label->BoundsRect(), (TRect{10, 5, 70, 25}));
    Form->SelectObject(label);
    Form->SetEnabledStatus();
    EXPECT_TRUE(Form->Action("ConvertToImagePop")->isEnabled());

    // Keep the text: answered Yes, then No.
    Answer = [](const QString &text) {
        return text == "Delete original text object?" ? QMessageBox::No : QMessageBox::Yes;
    };
    // Yes to converting and No to deleting, so the label stays beside the new image.
    Form->ConvertTextToImage();
    EXPECT_EQ(Messages,
              (QStringList{"Convert selected text object to image format?", "Delete original text object?"}));
    auto *image = Canvas().FindComponentAs<TImage>("Button_Image_0");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->BoundsRect(), (TRect{10, 5, 70, 25}));
    EXPECT_EQ(Row("Button_Graphic_0_Left"), "10");
    EXPECT_EQ(Row("Button_Graphic_0_Top"), "5");
    const QImage final = Form->Pictor1()->Bitmap().ToImage();
    // The image is the 60 by 20 region of the final picture starting at (10, 5), the label's own
    // bounds.
    EXPECT_EQ(image->Picture().ToImage(), final.copy(10, 5, 60, 20));
    // The new image becomes the selected object for both sizing and moving, while the label stays
    // under its name.
    EXPECT_EQ(Form->TextSizerControl(), image);
    EXPECT_EQ(Form->TextMoverControl(), image);
    EXPECT_EQ(Canvas().FindComponent("Button_Caption_0"), label);
    // The next composition replaces the whole picture, not the part selected.
    ASSERT_TRUE(Form->DrawfinalImage(0));
    // A selection left on the final picture by the conversion must not survive the next
    // composition.
    EXPECT_TRUE(Form->Pictor1()->Selection().isEmpty());

    // Deleting the text: the delete command asks its own question.
    Form->SelectObject(label);
    Messages.clear();
    Answer = [](const QString &) { return QMessageBox::Yes; };
    Form->ConvertTextToImage();
    // With Yes to all, deleting the text goes through the delete command's own question, and the
    // label is gone.
    EXPECT_EQ(Messages.last(), "Delete the selected object?");
    EXPECT_EQ(Canvas().FindComponent("Button_Caption_0"), nullptr);
    // The second image takes the next index after Button_Image_0.
    EXPECT_NE(Canvas().FindComponent("Button_Image_1"), nullptr);
    EXPECT_EQ(Form->TextSizerControl(), Canvas().FindComponent("Button_Image_1"));

    // Not a text object, or answered No: nothing happens.
    const int count = Canvas().Count();
    // An image is selected here, so this call adds nothing; neither does the one after it answered
    // No.
    Form->ConvertTextToImage();
    Answer = [](const QString &) { return QMessageBox::No; };
    Form->SelectObject(Canvas().FindComponent("Button_Image_1"));
    Form->ConvertTextToImage();
    EXPECT_EQ(Canvas().Count(), count);
}

TEST_F(ProjectTest, RecentFilesAreReadAtShowAndWrittenAtExit)
{
    const QString a = Path("a.ban"), b = Path("b.ban");
    ASSERT_TRUE(Form->SaveButtonToStream(a));
    ASSERT_TRUE(Form->SaveButtonToStream(b));
    // Each open moves its file to the head of the list, so opening a and then b gives {b, a}.
    Form->FileMenuHandlerOpen(a);
    Form->FileMenuHandlerOpen(b);
    EXPECT_EQ(Form->FileMenuHandler()->RecentList().Items(), (QStringList{b, a}));
    // Closing writes the list in order, with the most recent file also stored as the last opened
    // one.
    Form->close();
    {
        const TIniFile ini(IniPath());
        EXPECT_EQ(ini.ReadString("RecentFiles", "File0", ""), b);
        EXPECT_EQ(ini.ReadString("RecentFiles", "File1", ""), a);
        EXPECT_EQ(ini.ReadString("Defaults", "Last Opened", ""), b);
    }

    // Next start: a is gone from disk; the command-line project is opened (twice) and heads the list.
    ASSERT_TRUE(QFile::remove(a));
    // c is a copy of b, so it opens as a valid project under its own name.
    const QString c = Path("c.ban");
    QFile::copy(b, c);
    Form.reset();
    TForm1 &form = Start({c});
    EXPECT_EQ(form.FileMenuHandler()->RecentList().Items(), (QStringList{c, b}));
    EXPECT_EQ(form.windowTitle(), "Tessarine: c.ban");
    EXPECT_EQ(form.ProjectFileName(), c);
    // The missing a is dropped, leaving c and b as the two recent entries with the separator
    // shown.
    EXPECT_EQ(form.FileMenuHandler()->RecentItems().size(), 2);
    EXPECT_TRUE(form.FileMenuHandler()->Separator()->isVisible());
}

} // namespace
