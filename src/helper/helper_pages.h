#pragma once

#include "helper/xml_reader.h"
#include "platform/color.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

// One action of an anchor: "Class:Control:Verb:Value", the fields after the fourth ignored.
struct THelperAction
{
    QString Link; // the action as written
    QString ClassName;
    QString ControlName;
    QString Modify;
    QString Value;
};

// The actions of an anchor's value: surrounding quotes removed when they are there, then split at
// every "#".
QStringList AnchorActions(const QString &anchorValue);
// An action split at every ":", padded with empty fields up to four.
THelperAction SplitHelperAction(const QString &action);
// What a "FileLink" action opens: everything after its first ":", colons included.
QString FileLinkTarget(const QString &action);

// A colour of the page file: a colour name such as clWhite, or a number in decimal or "$"
// hexadecimal ($00BBGGRR); fallback when missing or neither.
TColor HelperColor(const QString &text, TColor fallback);

// The message of a picture that cannot be taken from the page file.
inline constexpr const char *kStreamLengthError = "Error while calculating streamlength";

// The page file of the helper window, read through the flat XML reader with the root element
// removed and entities decoded. Page texts are looked up again at every showing.
class THelperPages
{
public:
    // False, with nothing loaded, when the file is missing; otherwise the file is read as far as
    // it goes (an unreadable or oversized one, or a name that holds no regular file, gives no
    // entries and LoadError says why).
    bool Load(const QString &fileName);
    QString LoadError() const { return FReader.LoadError(); }
    // The same from the bytes of a page file.
    void LoadBytes(const QByteArray &bytes);

    const TxmlReader &Reader() const { return FReader; }

    QString WindowCaption() const { return Info("Window_Caption"); }
    TColor DialogColor() const { return HelperColor(Info("Dialog_Color"), clWhite); }
    QString NextCaption() const { return Info("Next_Button_Caption"); }
    QString PrevCaption() const { return Info("Prev_Button_Caption"); }
    QString CloseCaption() const { return Info("Close_Button_Caption"); }
    QString DNSCaption() const { return Info("DNS_Checkbox_Caption"); }
    QString Paragraph() const { return Info("Helper_Paragraph"); }
    QString PictureText() const { return Info("Helper_Image"); }
    bool PictureTransparent() const { return Info("Helper_Image_Transparency") == QLatin1String("True"); }
    // Looked up at every drawing of a tab.
    TColor InactiveTabColor() const { return HelperColor(Info("Inactive_Tab_Color"), clBtnFace); }

    // The captions of occurrence 1, 2, ... until the first one missing or empty.
    QStringList PageCaptions() const;
    // Occurrence index + 1 of the page text.
    QString PageText(int index) const;

    // The picture of the file, read by the program's own bitmap reader. A null image when there is
    // none; also when the text is no base64 of a bitmap, and then error tells so.
    QImage Picture(QString *error = nullptr) const;

private:
    QString Info(const char *key) const;

    TxmlReader FReader;
};
