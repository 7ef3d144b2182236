#include "platform/opener.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString MakeFile(const QTemporaryDir &dir, const QString &name, QFile::Permissions permissions)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello");
    f.close();
    f.setPermissions(permissions);
    return path;
}

TEST(Opener, DecidesWhatMayBeOpened)
{
    QTemporaryDir dir;
    const QFile::Permissions readable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    const QString document = MakeFile(dir, "quickstart banners.txt", readable);
    const QString script = MakeFile(dir, "run.sh", readable | QFile::ExeOwner | QFile::ExeUser);
    const QString groupExec = MakeFile(dir, "tool", readable | QFile::ExeGroup);
    const QString launcher = MakeFile(dir, "app.desktop", readable);
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(script, link));

    const struct
    {
        QString text;
        bool accepted;
    } cases[] = {
        {"http://example.com/page.htm", true},
        {"https://example.com/a?b=c#d", true},
        {"HTTPS://Example.com", true},
        {"mailto:someone@example.com", true},
        {document, true},
        {QUrl::fromLocalFile(document).toString(), true},
        {"file:///bin/sh", false},
        {"/bin/sh", false},
        {script, false},
        {groupExec, false},
        {launcher, false},
        {link, false}, // a link to a program is a program
        {dir.filePath("missing.txt"), false},
        {dir.path(), false}, // a folder
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"http://", false},
        {"mailto:", false},
        {"quickstart.txt", false}, // relative: no telling what it names
        {"rm -rf ~", false},
        {"http://example.com/\nfile:///bin/sh", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!UrlToOpen(c.text).isEmpty(), c.accepted) << c.text.toStdString();

    EXPECT_EQ(UrlToOpen(document), QUrl::fromLocalFile(document));
    EXPECT_FALSE(OpenUrlOrFile("javascript:alert(1)"));
    EXPECT_FALSE(OpenUrlOrFile("/bin/sh"));
}

} // namespace
