/*
 * Tests TxmlReader, which reads a file into a flat list of "path=value" entries in document order,
 * one for each element as it closes, and looks values up by dotted path. A table of small files
 * pins how line ends, the root tag, declarations, empty elements, attributes and unmatched closing
 * tags shape those paths. Other tests cover occurrence lookups, which match case exactly, and name
 * lookups, which ignore case. They also cover one-pass entity conversion, the refusal of folders,
 * devices, pipes, oversized and empty files, and the field, tag and path string helpers.
 */
#include "helper/xml_reader.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Files the reader reads are kept in the build tree.
QString WriteFile(const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(QStringLiteral("xml_samples"));
    const QString path = QStringLiteral("xml_samples/") + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

// Loads the bytes through a file and returns the reader's entry list; RemoveRootTag drops the
// first part of each path.
QStringList Entries(const QByteArray &bytes, bool removeRoot = true)
{
    TxmlReader reader;
    // Set before loading, since entries are built while the file is read.
    reader.RemoveRootTag = removeRoot;
    reader.LoadFromfile(WriteFile(QStringLiteral("sample.xml"), bytes));
    return reader.PassPADList();
}

TEST(XmlReaderTest, FilesGiveFlatEntriesInDocumentOrder)
{
    // Each row gives a file, whether the root is stripped, and the entries expected. A blank line
    // inside text is dropped while a leading space is kept. Each closing tag, whatever its name,
    // emits the current path and then shortens it, so stray closes first emit "root" and then the
    // empty path.
    const struct
    {
        const char *name;
        QByteArray file;
        bool removeRoot;
        QStringList entries;
    } cases[] = {
        {"one tag per line", "<root>\r\n<A>\r\n<B>\r\nx\r\n</B>\r\n</A>\r\n</root>\r\n", true, {"A.B=x", "A="}},
        {"all on one line", "<root><A><B>x</B></A></root>", true, {"A.B=x", "A="}},
        {"bare LF line ends", "<root>\n<A>\n<B>x</B>\n</A>\n</root>\n", true, {"A.B=x", "A="}},
        {"root kept", "<root><A><B>x</B></A></root>", false, {"root.A.B=x", "root.A="}},
        {"declaration", "<?xml version=\"1.0\"?>\r\n<root><A>x</A></root>", true, {"A=x"}},
        {"two lines of text, blank between", "<root><A>one\r\n\r\n two</A></root>", true, {"A=one\r\n two"}},
        {"empty element keeps the path", "<root><A><E/><B>x</B></A></root>", true, {"A.E=", "A.B=x", "A="}},
        {"attributes stay in the name", "<root><A k=\"1\">x</A></root>", true, {"A k=\"1\"=x"}},
        {"closing name not compared", "<root><A>x</Z></root>", true, {"A=x"}},
        {"unmatched close shortens the path", "<root></A></A><B>y</B></root>", true, {"root=", "=", "B=y"}},
    };
    // The row name is streamed into the failure message, so a failing row identifies itself.
    for (const auto &c : cases)
        EXPECT_EQ(Entries(c.file, c.removeRoot), c.entries) << c.name;
}

TEST(XmlReaderTest, LookUpsByNameAndOccurrence)
{
    TxmlReader reader;
    reader.LoadFromfile(WriteFile(
        QStringLiteral("pages.xml"),
        "<Helper>\r\n<Dialog_Information><Window_Caption>Hi &amp;lt; &lt;B&gt; &amp;</Window_Caption>"
        "</Dialog_Information>\r\n"
        "<Helper_Page><Page_Caption>one</Page_Caption></Helper_Page>\r\n"
        "<Helper_Page><Page_Caption>two</Page_Caption></Helper_Page>\r\n"
        "<Helper_Page><Page_Caption>three</Page_Caption></Helper_Page>\r\n</Helper>\r\n"));
    const QString caption = QStringLiteral("Helper_Page.Page_Caption");
    // Occurrences count from 1; 0 and a count past the last match give empty strings.
    EXPECT_EQ(reader.GetXMLValueAtLocation(caption, 2), "two");
    EXPECT_EQ(reader.GetXMLValueAtLocation(caption, 4), "");
    EXPECT_EQ(reader.GetXMLValueAtLocation(caption, 0), "");
    EXPECT_EQ(reader.GetXMLValueAtLocation(caption.toLower(), 1), "");
    // GetXMLValue matches the path regardless of case, while GetXMLValueAtLocation above needs the
    // exact case.
    EXPECT_EQ(reader.GetXMLValue(caption.toLower()), "one");
    EXPECT_EQ(reader.GetXMLValue("dialog_information.window_caption"), "Hi &amp;lt; &lt;B&gt; &amp;");
    // Conversion applies to values read after this point, so the entries already loaded need no
    // reload.
    reader.ConvertEntities = true;
    // One pass: an escaped entity stays an entity.
    EXPECT_EQ(reader.GetXMLValue("Dialog_Information.Window_Caption"), "Hi &lt; <B> &");
    EXPECT_EQ(reader.GetXMLValue("missing"), "");
}

TEST(XmlReaderTest, MissingOversizedAndEmptyFilesGiveNoEntries)
{
    TxmlReader reader;
    // LoadFromfile returns 1 on success and 0 on any failure, and a success leaves LoadError
    // empty.
    ASSERT_EQ(reader.LoadFromfile(WriteFile("small.xml", "<r><A>x</A></r>")), 1);
    EXPECT_TRUE(reader.LoadError().isEmpty());
    EXPECT_EQ(reader.LoadFromfile(QStringLiteral("xml_samples/none.xml")), 0);
    // A failed load also clears the entries of the previous load.
    EXPECT_TRUE(reader.PassPADList().isEmpty());
    EXPECT_EQ(reader.LoadFromfile(QStringLiteral("xml_samples")), 0); // a folder
    EXPECT_EQ(reader.LoadError(), QStringLiteral("xml_samples is not a file"));
    QFile::remove(QStringLiteral("xml_samples/pipe.xml"));
    // A named pipe isn't a regular file, and opening one for reading blocks until a writer
    // appears, so the reader has to reject it by type.
    ASSERT_EQ(mkfifo("xml_samples/pipe.xml", 0600), 0);
    EXPECT_EQ(reader.LoadFromfile(QStringLiteral("xml_samples/pipe.xml")), 0); // never waits on a pipe
    EXPECT_EQ(reader.LoadError(), QStringLiteral("xml_samples/pipe.xml is not a file"));
    // A character device that never ends must be refused by type rather than read.
    EXPECT_EQ(reader.LoadFromfile(QStringLiteral("/dev/zero")), 0);
    EXPECT_EQ(reader.LoadError(), QStringLiteral("/dev/zero is not a file"));
    // The content alone is MaxFileSize bytes, so with the tags the file is just over the limit and
    // is rejected.
    const QByteArray big = "<r><A>" + QByteArray(TxmlReader::MaxFileSize, 'x') + "</A></r>";
    EXPECT_EQ(reader.LoadFromfile(WriteFile("big.xml", big)), 0);
    QFile::remove(QStringLiteral("xml_samples/big.xml"));
    // An empty file counts as a failed load.
    EXPECT_EQ(reader.LoadFromfile(WriteFile("empty.xml", "")), 0);
}

TEST(XmlReaderTest, FieldAndPathHelpers)
{
    EXPECT_EQ(CountFields("a.b.c", '.'), 3);
    EXPECT_EQ(CountFields("", '.'), 0);
    EXPECT_EQ(CountFields("a..b", '.'), 1);
    // Field indexes start at 0; an index past the last field gives an empty string.
    EXPECT_EQ(GetField("a.b.c", '.', 1), "b");
    EXPECT_EQ(GetField("a.b.c", '.', 3), "");
    QString s = "a:b:c";
    // The first field and its separator are cut from s; with no separator the whole string is
    // returned and s is left empty.
    EXPECT_EQ(ExtractFirstField(s, ':'), "a");
    EXPECT_EQ(s, "b:c");
    s = "abc";
    EXPECT_EQ(ExtractFirstField(s, ':'), "abc");
    EXPECT_EQ(s, "");
    // Drops the last dotted part; a one-part path becomes empty.
    EXPECT_EQ(TxmlReader::RemoveLastQualifier("a.b.c"), "a.b");
    EXPECT_EQ(TxmlReader::RemoveLastQualifier("a"), "");
    // Surrounding spaces, the brackets and any slash are stripped, leaving only the tag name.
    EXPECT_EQ(TxmlReader::ReturnTag("  </Page_Text>  "), "Page_Text");
    EXPECT_EQ(TxmlReader::ReturnTag("<br/>"), "br");
    // rfReplaceAll and rfIgnoreCase together replace every "a" or "A"; with no flags only the
    // first exact match is replaced.
    EXPECT_EQ(TxmlReader::StringReplace("aAaA", "a", "ab", rfReplaceAll | rfIgnoreCase), "abababab");
    EXPECT_EQ(TxmlReader::StringReplace("aAaA", "a", "x", 0), "xAaA");
    TxmlReader reader;
    // The leading root part is dropped, but a path with only one part keeps it.
    EXPECT_EQ(reader.AddToList("root.A.B", "v"), "A.B=v");
    EXPECT_EQ(reader.AddToList("root", "v"), "root=v");
}

} // namespace
