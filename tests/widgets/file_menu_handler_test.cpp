/*
 * Checks TFileMenuHandler, which keeps a recent-files list in an INI file and shows it as actions
 * after a separator in a given menu. The fixture holds a temporary folder, an INI path, a menu
 * with two commands and a dialog runner. The runner logs message box texts and icons and answers
 * file dialogs with Choose, rejecting when it is empty. Handler() sets a handler up with the menu
 * set last, shortcuts off and no file opened on start.
 */
#include "platform/ini_file.h"
#include "widgets/dialog_runner.h"
#include "widgets/file_menu_handler.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class FileMenuHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        Ini = FDir.filePath("recent.ini");
        Menu = new QMenu(&Owner);
        Menu->addAction("Open...");
        Menu->addAction("E&xit");
        TDialogRunner::SetRunner([this](QDialog &dialog) -> int {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                Messages << box->text();
                Icons << box->icon();
                return QMessageBox::Ok;
            }
            if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
                // The file dialog's first selected file is logged before Choose is selected, so
                // tests can see which file a dialog started from.
                DialogNames << files->objectName() + ":" + files->selectedFiles().value(0);
                if (Choose.isEmpty())
                    return QDialog::Rejected;
                files->selectFile(Choose);
                return QDialog::Accepted;
            }
            return QDialog::Rejected;
        });
    }
    void TearDown() override { TDialogRunner::SetRunner(nullptr); }

    // With create false, no file is made, which gives a path that does not exist.
    QString File(const QString &name, bool create = true)
    {
        const QString path = FDir.filePath(name);
        if (create) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        return path;
    }

    std::unique_ptr<TFileMenuHandler> Handler()
    {
        auto h = std::make_unique<TFileMenuHandler>(&Owner);
        h->SetIniFileName(Ini);
        h->SetMaxList(10);
        h->AddShortcut = false;
        h->LoadNewOnStart = false;
        h->SetFileMenu(Menu);
        return h;
    }

    QStringList Captions(const TFileMenuHandler &h) const
    {
        QStringList out;
        for (QAction *a : h.RecentItems())
            out << a->text();
        return out;
    }

    QTemporaryDir FDir;
    QString Ini;
    QWidget Owner;
    QMenu *Menu = nullptr;
    QStringList Messages;
    QList<QMessageBox::Icon> Icons;
    QStringList DialogNames;
    QString Choose;
};

TEST_F(FileMenuHandlerTest, MenuShowsEntriesAfterAHiddenSeparatorOnlyWhenThereAreAny)
{
    auto h = Handler();
    h->LoadRecentFiles();
    ASSERT_NE(h->Separator(), nullptr);
    EXPECT_FALSE(h->Separator()->isVisible());
    EXPECT_TRUE(h->RecentItems().isEmpty());
    EXPECT_EQ(Menu->actions().size(), 3) << "the two commands and the separator";

    // Full paths as captions; an "&" in a path is shown, not taken as a mnemonic.
    const QString plain = File("plain.ban"), amp = File("this & that.ban");
    h->AddToRecentFiles(plain);
    h->AddToRecentFiles(amp);
    EXPECT_TRUE(h->Separator()->isVisible());
    // Entries are newest first, and the "&" is doubled so it shows as text.
    EXPECT_EQ(Captions(*h), (QStringList{QString(amp).replace("&", "&&"), plain}));

    // With shortcuts: "&1 path", Alt+1 and so on.
    h->AddShortcut = true;
    h->RebuildMenu();
    // Numbering starts at 1, so the second entry gets "&2 " and Alt+2.
    EXPECT_EQ(Captions(*h).value(1), "&2 " + plain);
    EXPECT_EQ(h->RecentItems().value(1)->shortcut(), QKeySequence("Alt+2"));
    EXPECT_EQ(Menu->actions().value(1)->text(), "E&xit") << "the menu's own items stay";
}

TEST_F(FileMenuHandlerTest, VanishedEntryIsReportedAndGoes)
{
    auto h = Handler();
    const QString a = File("a.ban"), b = File("b.ban");
    h->AddToRecentFiles(a);
    h->AddToRecentFiles(b);
    QStringList opened;
    h->OnOpen = [&](const QString &f) {
        opened << f;
        return true;
    };
    ASSERT_TRUE(QFile::remove(b));
    // b is at index 0 as the newest entry. Once gone, a click reports it with a critical icon,
    // skips OnOpen and drops it from the list.
    h->RecentItemClick(h->RecentItems().value(0));
    EXPECT_EQ(Messages, QStringList{"File " + b + " not found."});
    EXPECT_EQ(Icons.value(0), QMessageBox::Critical);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(h->RecentList().Items(), QStringList{a});

    // An existing entry opens, and with MoveToTop stays first.
    h->RecentItemClick(h->RecentItems().value(0));
    EXPECT_EQ(opened, QStringList{a});
    EXPECT_EQ(h->FileName(), a);
}

TEST_F(FileMenuHandlerTest, OpenAndSaveAsRunTheirDialogsAndEvents)
{
    auto h = Handler();
    h->OpenDialog.Name = "OpenPictureDialog1";
    h->SaveDialog.Name = "SaveDialog1";
    QStringList events;
    bool answer = true;
    h->OnOpen = [&](const QString &f) {
        events << "open " + QFileInfo(f).fileName();
        return answer;
    };
    h->OnSave = [&](const QString &f) {
        events << "save " + QFileInfo(f).fileName();
        return answer;
    };

    // A chosen name that does not exist is reported, not opened.
    Choose = File("missing.ban", false);
    EXPECT_FALSE(h->Open());
    EXPECT_EQ(Messages, QStringList{"File " + Choose + " not found."});
    EXPECT_TRUE(events.isEmpty());

    Choose = File("there.ban");
    EXPECT_TRUE(h->Open());
    EXPECT_EQ(h->FileName(), Choose);
    EXPECT_EQ(h->RecentList().Items(), QStringList{Choose});

    // Save As starts from the handler's file; a refused save changes neither it nor the list.
    answer = false;
    Choose = File("other.ban", false);
    EXPECT_FALSE(h->SaveAs());
    // The save dialog starts from the current file. The refused save still called OnSave, as the
    // events show, but left the file name and the one-entry list as they were.
    EXPECT_EQ(DialogNames.last(), "SaveDialog1:" + File("there.ban", false));
    EXPECT_EQ(h->FileName(), File("there.ban", false));
    EXPECT_EQ(h->RecentList().Count(), 1);
    answer = true;
    EXPECT_TRUE(h->SaveAs());
    EXPECT_EQ(h->FileName(), Choose);
    EXPECT_EQ(h->RecentList().Items().value(0), Choose);
    EXPECT_EQ(events, (QStringList{"open there.ban", "save other.ban", "save other.ban"}));

    // Cancelled dialogs do nothing.
    Choose.clear();
    EXPECT_FALSE(h->Open());
    EXPECT_FALSE(h->SaveAs());
    EXPECT_EQ(events.size(), 3);
}

TEST_F(FileMenuHandlerTest, ShowHookRunsTheOwnerFirstThenReadsTheListThenOpensTheFirstParameter)
{
    // The INI starts with an existing file and one that does not exist. OwnerShow sees an empty
    // list, so it runs before the list is read. Opening sees one entry, because the missing file
    // was dropped. Only the first parameter is opened, and it goes to the top.
    const QString kept = File("kept.ban"), param = File("param.ban");
    {
        TIniFile ini(Ini);
        ini.WriteString("RecentFiles", "File0", kept);
        ini.WriteString("RecentFiles", "File1", FDir.filePath("gone.ban"));
    }
    QStringList order;
    for (const QStringList &params : {QStringList{param, "x"}, QStringList{FDir.filePath("none.ban")}}) {
        order.clear();
        auto h = Handler();
        h->Params = params;
        h->OwnerShow = [&] { order << "show:" + QString::number(h->RecentList().Count()); };
        h->OnOpen = [&](const QString &f) {
            order << "open:" + QString::number(h->RecentList().Count()) + ":" + QFileInfo(f).fileName();
            return true;
        };
        h->HookedShow();
        if (params.size() == 2) {
            EXPECT_EQ(order, (QStringList{"show:0", "open:1:param.ban"}));
            EXPECT_EQ(h->RecentList().Items(), (QStringList{param, kept}));
        } else {
            EXPECT_EQ(order, QStringList{"show:0"});
        }
        // The owner receives true even though canClose started false, and its false answer is the
        // one kept.
        bool canClose = false;
        h->OwnerCloseQuery = [&](bool &c) {
            EXPECT_TRUE(c);
            c = false;
        };
        h->HookedCloseQuery(canClose);
        EXPECT_FALSE(canClose) << "the owner's answer stands";
    }
    // Written back when each handler went: the second read what the first left, in order.
    const TIniFile ini(Ini);
    EXPECT_EQ(ini.ReadSection("RecentFiles"), (QStringList{"File0", "File1"}));
    EXPECT_EQ(ini.ReadString("RecentFiles", "File0", ""), param);
    EXPECT_EQ(ini.ReadString("RecentFiles", "File1", ""), kept);
}

// An INI path that is a folder cannot be read. WriteRecentFiles still returns true, but the folder
// stays a folder.
TEST_F(FileMenuHandlerTest, ListThatCouldNotBeReadIsNeverWritten)
{
    ASSERT_TRUE(QDir(FDir.path()).mkdir("folder.ini"));
    Ini = FDir.filePath("folder.ini");
    {
        auto h = Handler();
        h->LoadRecentFiles();
        h->AddToRecentFiles(File("a.ban"));
        EXPECT_TRUE(h->WriteRecentFiles());
    }
    EXPECT_TRUE(QFileInfo(Ini).isDir());
    // Never read at all: nothing written either.
    Ini = FDir.filePath("never.ini");
    {
        // This handler never called LoadRecentFiles, so destroying it must not create the INI
        // file.
        auto h = Handler();
        h->AddToRecentFiles(File("b.ban"));
    }
    EXPECT_FALSE(QFile::exists(Ini));
}

} // namespace
