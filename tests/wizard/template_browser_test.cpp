/*
 * Tests TemplateBrowser's static helpers, which build an HTML page of template previews. They list
 * subfolders, find preview bitmaps, turn them into linked image lines relative to a folder, save
 * the page, and map a clicked link back to its template. SamplesFolder recreates an empty folder
 * beside the test executable on every call. Touch creates empty files together with their parent
 * folders.
 */
#include "wizard/template_browser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString SamplesFolder()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/template_browser_samples/");
    // Clears what an earlier run left, so the listings hold only what this test creates.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

void Touch(const QString &name)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    // Opening for writing creates the empty file; it closes when f leaves scope.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(TemplateBrowser, FoldersSearchAndPage)
{
    // A folder path that shows up again inside the tree must be cut only where it leads.
    const QString root = SamplesFolder() + "t/";
    // Upper- and lower-case extensions, non-preview files, a hidden folder, a nested folder named
    // like the root's last part, and a name with "#" that must be escaped.
    for (const char *f : {"b.bmp", "A.BMP", "a.3db", "notes.txt", "Glass/g.bmp", "Chrome/x.bmp", "Chrome/sub/y.bmp",
                          "Chrome/t/Folder Tab.bmp", "Chrome/t/Folder Tab.3DB", ".hidden/h.bmp", "chrome2/q#1.bmp"})
        Touch(root + f);
    // The hidden folder is left out, and the names come back sorted regardless of case.
    EXPECT_EQ(TemplateBrowser::TemplateDirs(root), (QStringList{"Chrome", "chrome2", "Glass"}));

    // "Main": only the previews directly in the folder.
    EXPECT_EQ(TemplateBrowser::SearchPreviews(root, false), (QStringList{root + "A.BMP", root + "b.bmp"}));
    // With false, only the folder's own bitmaps are found, sorted ignoring case, so A.BMP precedes
    // b.bmp. With true, subfolders are searched as well.
    const QStringList chrome = TemplateBrowser::SearchPreviews(root + "Chrome", true);
    EXPECT_EQ(chrome, (QStringList{root + "Chrome/sub/y.bmp", root + "Chrome/t/Folder Tab.bmp", root + "Chrome/x.bmp"}));
    const QStringList lines = TemplateBrowser::PageLines(root + "Chrome", chrome);
    EXPECT_EQ(lines, (QStringList{"<a href=\"sub/y.bmp\"><img src=\"sub/y.bmp\" border=\"0\"></a>",
                                  "<a href=\"t/Folder%20Tab.bmp\"><img src=\"t/Folder%20Tab.bmp\" border=\"0\"></a>",
                                  "<a href=\"x.bmp\"><img src=\"x.bmp\" border=\"0\"></a>"}));
    EXPECT_EQ(TemplateBrowser::PageLines(root + "chrome2", TemplateBrowser::SearchPreviews(root + "chrome2", true)),
              QStringList{"<a href=\"q%231.bmp\"><img src=\"q%231.bmp\" border=\"0\"></a>"});
    EXPECT_TRUE(TemplateBrowser::PageLines(root + "Glass", {}).isEmpty());

    ASSERT_TRUE(TemplateBrowser::SavePage(root + "Chrome", lines));
    // Each line, the last included, ends with CR LF.
    EXPECT_EQ(ReadAll(root + "Chrome/templates.htm"), (lines.join("\r\n") + "\r\n").toUtf8());

    // A clicked link finds the template beside its preview, whatever the case of its extension.
    EXPECT_EQ(TemplateBrowser::TemplateForLink(root + "Chrome/", "t/Folder%20Tab.bmp"),
              root + "Chrome/t/Folder Tab.3DB");
    // The link's escapes are undone, a trailing slash on the folder is optional, and an empty link
    // gives an empty name.
    EXPECT_EQ(TemplateBrowser::TemplateForLink(root + "Chrome", "x.bmp"), root + "Chrome/x.3db");
    EXPECT_EQ(TemplateBrowser::TemplateFileFor(root + "a.bmp"), root + "a.3db");
    EXPECT_EQ(TemplateBrowser::TemplateForLink(root, ""), "");
}

TEST(TemplateBrowser, ReadOnlyFolderGetsNoPage)
{
    const QString root = SamplesFolder() + "ro/";
    Touch(root + "p.bmp");
    // Read and search only, so no file can be created in the folder.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool saved = TemplateBrowser::SavePage(root, {"x"});
    // Restores write permission so the next run's SamplesFolder can delete the folder.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Permission bits do not stop root, so the refusal is only checked for other users.
    if (::getuid() != 0) {
        EXPECT_FALSE(saved);
    }
}
