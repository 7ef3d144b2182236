#pragma once

#include "helper/format_markup.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

// A label that draws its text with the tag mark-up of TFormatMarkup: bold, italic, underline, bigger
// and smaller type, colours, clickable anchors, parameters, tabs and line breaks. The hand cursor
// shows over an anchor; a click on an anchor named HREF opens its address with the desktop, any
// other anchor is reported through OnAnchorClick with its value as written.
class TFormatLabel : public QWidget
{
    Q_OBJECT
public:
    explicit TFormatLabel(QWidget *parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    // Mark-up as lines; when they hold text they are shown instead of the caption. Setting them
    // empties the caption.
    QStringList CaptionStrings() const { return FCaptionStrings; }
    void SetCaptionStrings(const QStringList &value);

    TAlignment Alignment() const { return FMarkup.Look.Alignment; }
    void SetAlignment(TAlignment value);
    bool WordWrap() const { return FMarkup.Look.WordWrap; }
    void SetWordWrap(bool value);
    // Sizes the label to its text (with word wrap only its height). Turning it on ends any ellipsis.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    TFont Font() const { return FMarkup.Look.Font; }
    void SetFont(const TFont &value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // A transparent label paints only its text: what lies under it shows through.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    // Where the text sits in the label's height.
    TTextLayout Layout() const { return FMarkup.Look.Layout; }
    void SetLayout(TTextLayout value);
    // Other than etNone turns auto size off.
    TEllipsisType EllipsisType() const { return FMarkup.Look.EllipsisType; }
    void SetEllipsisType(TEllipsisType value);
    bool ShowText3D() const { return FMarkup.Look.ShowText3D; }
    void SetShowText3D(bool value);
    bool ShowBeveled() const { return FMarkup.Look.ShowBeveled; }
    void SetShowBeveled(bool value);

    // The text shown: caption lines or caption, expanded.
    QString LabelText() const;
    // The anchors of the last drawing (emptied by every measuring).
    const std::vector<TAnchorInfo> &Anchors() const { return FMarkup.Anchors(); }
    void ClearAnchors() { FMarkup.ClearAnchors(); }
    // Sizes the label to its text when auto size is on.
    void AdjustBounds();
    // The picture of the label as it paints it (with alpha when transparent).
    QImage Picture();

    std::function<void(QObject *sender, const QString &linkName)> OnAnchorClick;
    std::function<void(QObject *sender, QString &paramStr)> OnGetParameter;
    // A click anywhere on the label, after any anchor's action.
    std::function<void(QObject *sender)> OnClick;
    // How an HREF is opened; the desktop's safe opener unless replaced.
    std::function<bool(const QString &url)> OpenUrl;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Changed();
    void Click(QPoint at);

    TFormatMarkup FMarkup;
    QString FCaption;
    QStringList FCaptionStrings;
    TColor FColor = clBtnFace;
    bool FTransparent = false;
    bool FAutoSize = true;
    bool FAdjusting = false;
    bool FPressed = false;
    int FAnchorIndex = -1;
    TBitmap FMeasure{1, 1};
};
