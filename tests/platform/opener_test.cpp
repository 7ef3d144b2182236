#include "platform/opener.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString MakeFile(const QTemporaryDir &dir, const QString &name, QFile::Permissions permissions,
                 const QByteArray &content = "hello")
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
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
    // A place in a document is kept with it; whether to open is still judged by the file alone.
    QUrl section = QUrl::fromLocalFile(document);
    section.setFragment(QStringLiteral("support"));
    EXPECT_EQ(UrlToOpen(section.toString(QUrl::FullyEncoded)), section);
    EXPECT_TRUE(UrlToOpen(QStringLiteral("file:///bin/sh#support")).isEmpty());
    EXPECT_FALSE(OpenUrlOrFile("javascript:alert(1)"));
    EXPECT_FALSE(OpenUrlOrFile("/bin/sh"));
}

// Desktops pick the handler by what a file holds as much as by its name, and some run what looks like
// a program whatever its permissions: only documents are handed over, judged both ways.
TEST(Opener, OpensDocumentsOnlyByContentAndName)
{
    QTemporaryDir dir;
    const QFile::Permissions readable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QByteArray dosProgram = "MZ" + QByteArray(58, '\0') + QByteArray("\x80\0\0\0", 4) + QByteArray(64, '\0');
    dosProgram += QByteArray("PE\0\0", 4) + QByteArray(64, '\0');
    QByteArray png;
    {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }

    const struct
    {
        const char *Name;
        QByteArray Content;
        bool Accepted;
    } cases[] = {
        {"manual", dosProgram, false},             // Wine runs it by its content
        {"manual.txt", dosProgram, false},         // whatever the name claims
        {"notes", "#!/bin/sh\nrm -rf ~\n", false}, // a shell script by its first line
        {"install.sh", "echo hello\n", false},     // and by its name
        {"tool.py", "print('hello')\n", false},    // other scripts are not documents either
        {"letter", "[Desktop Entry]\nType=Application\nExec=sh\n", false},
        {"page.html", "<!DOCTYPE html>\n<html><head><title>Banner</title></head><body></body></html>\n",
         true},
        {"Page.HTM", "<HTML><BODY>Shouting</BODY></HTML>\n", true},
        {"page.xhtml",
         "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body/></html>\n", true},
        // Exported pages: an image map alone, a roll-over page that opens with a comment.
        {"nav_map.htm",
         "<MAP NAME=\"nav\">\r\n<AREA SHAPE=RECT COORDS=\"10,5,50,17\" HREF=\"page.htm\">\r\n"
         "</MAP>\r\n<IMG SRC=\"nav.gif\" WIDTH=80 HEIGHT=31 USEMAP=\"#nav\" BORDER=\"0\">\r\n",
         true},
        {"javabtns.htm", "\r\n<!-- THIS SECTION GOES IN BETWEEN THE HEAD TAGS -->\r\n\r\n<SCRIPT>\r\n", true},
        {"quickstart_banners.txt",
         "Quick start\r\n\x93"
         "Banners\x94"
         " in Windows-1252\r\n",
         true},
        {"letter", "Plain words, no name to tell\n", true},
        {"empty.txt", "", true},
        {"picture.png", png, true},
        {"picture", png, true},
        {"guide.pdf", "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n", true},
    };
    for (const auto &c : cases) {
        const QString path = MakeFile(dir, c.Name, readable, c.Content);
        EXPECT_EQ(!UrlToOpen(path).isEmpty(), c.Accepted) << c.Name;
        QFile::remove(path);
    }
}

// A mail address may ask the mail program for more than a new message; only the message is kept.
TEST(Opener, MailAddressesKeepOnlyTheMessageFields)
{
    const struct
    {
        const char *Text;
        const char *Expected;
    } cases[] = {
        {"mailto:a@b.c?attach=/home/u/.ssh/id_rsa", "mailto:a@b.c"},
        {"mailto:a@b.c?subject=Hi%20there&attachment=~/.gnupg&body=x%26y&CC=d@e.f&bcc=g@h.i&to=j@k.l",
         "mailto:a@b.c?subject=Hi%20there&body=x%26y&CC=d@e.f&bcc=g@h.i&to=j@k.l"},
        {"mailto:a@b.c?%61ttach=/etc/passwd&Subject=x", "mailto:a@b.c?Subject=x"},
        {"mailto:a@b.c?x-mailer=1&subject", "mailto:a@b.c?subject"},
        {"mailto:a@b.c#fragment", "mailto:a@b.c"},
        {"mailto:a@b.c", "mailto:a@b.c"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UrlToOpen(c.Text).toString(QUrl::FullyEncoded).toStdString(), c.Expected) << c.Text;
}

} // namespace
