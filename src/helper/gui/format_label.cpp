#include "helper/gui/format_label.h"

#include "platform/opener.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TFormatLabel::TFormatLabel(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    OpenUrl = OpenUrlOrFile;
    FMarkup.OnGetParameter = [this](QString &param) {
        if (OnGetParameter)
            OnGetParameter(this, param);
        else
            param.clear();
    };
}

void TFormatLabel::Changed()
{
    AdjustBounds();
    update();
}

void TFormatLabel::SetCaption(const QString &value)
{
    FCaption = value;
    Changed();
}

void TFormatLabel::SetCaptionStrings(const QStringList &value)
{
    FCaptionStrings = value;
    FCaption.clear();
    Changed();
}

void TFormatLabel::SetAlignment(TAlignment value)
{
    FMarkup.Look.Alignment = value;
    Changed();
}

void TFormatLabel::SetWordWrap(bool value)
{
    FMarkup.Look.WordWrap = value;
    Changed();
}

void TFormatLabel::SetAutoSize(bool value)
{
    FAutoSize = value;
    if (value)
        FMarkup.Look.EllipsisType = TEllipsisType::etNone;
    Changed();
}

void TFormatLabel::SetFont(const TFont &value)
{
    FMarkup.Look.Font = value;
    Changed();
}

void TFormatLabel::SetColor(TColor value)
{
    FColor = value;
    update();
}

void TFormatLabel::SetTransparent(bool value)
{
    FTransparent = value;
    // A scroll area fills the background of the widget it holds; a transparent label must not be.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
    update();
}

void TFormatLabel::SetLayout(TTextLayout value)
{
    FMarkup.Look.Layout = value;
    update();
}

void TFormatLabel::SetEllipsisType(TEllipsisType value)
{
    FMarkup.Look.EllipsisType = value;
    if (value != TEllipsisType::etNone)
        FAutoSize = false;
    Changed();
}

void TFormatLabel::SetShowText3D(bool value)
{
    FMarkup.Look.ShowText3D = value;
    update();
}

void TFormatLabel::SetShowBeveled(bool value)
{
    FMarkup.Look.ShowBeveled = value;
    update();
}

QString TFormatLabel::LabelText() const
{
    return FMarkup.ExpandText(FCaptionStrings.join(QStringLiteral("\r\n")), FCaption);
}

void TFormatLabel::AdjustBounds()
{
    if (!FAutoSize || FAdjusting)
        return;
    FAdjusting = true;
    FMarkup.Look.Width = width();
    FMarkup.Look.Height = height();
    FMarkup.Look.Enabled = isEnabled();
    QString text = LabelText();
    // Like the plain label, an empty text is measured as a blank so the label keeps a line's height.
    if (text.isEmpty())
        text = QStringLiteral(" ");
    TRect r{0, 0, width(), height()};
    FMarkup.DoDrawText(FMeasure.Canvas(), text, r, FMarkup.LabelFlags() | DT_CALCRECT);
    // A word-wrapped label keeps the width it was given and takes the height its text needs there.
    const int w = FMarkup.Look.WordWrap ? width() : r.Width();
    int x = this->x();
    if (FMarkup.Look.Alignment == TAlignment::taRightJustify)
        x += width() - w;
    setGeometry(x, y(), w, r.Height());
    FAdjusting = false;
}

QImage TFormatLabel::Picture()
{
    FMarkup.Look.Width = width();
    FMarkup.Look.Height = height();
    FMarkup.Look.Enabled = isEnabled();
    return FMarkup.Paint(LabelText(), FColor, FTransparent);
}

void TFormatLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Picture());
}

void TFormatLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width wraps the text anew.
    if (FMarkup.Look.WordWrap && event->oldSize().width() != width())
        AdjustBounds();
}

void TFormatLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void TFormatLabel::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    FAnchorIndex = FMarkup.AnchorAt(p.x(), p.y());
    if (FAnchorIndex >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void TFormatLabel::leaveEvent(QEvent *event)
{
    unsetCursor();
    if (FAnchorIndex >= 0) {
        FAnchorIndex = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void TFormatLabel::mousePressEvent(QMouseEvent *event)
{
    FPressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TFormatLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        Click(event->position().toPoint());
}

void TFormatLabel::Click(QPoint at)
{
    // The anchor that holds the click point in the list drawn last: an index remembered from the
    // last mouse move could name another anchor once the text was drawn anew.
    const int index = FMarkup.AnchorAt(at.x(), at.y());
    if (index >= 0) {
        unsetCursor();
        const TAnchorInfo anchor = FMarkup.Anchors()[size_t(index)];
        if (anchor.Name == QLatin1String("HREF")) {
            QString url = anchor.Value;
            // The opener takes the address itself, not a quoted one.
            if (url.size() >= 2 && url.startsWith(QLatin1Char('"')) && url.endsWith(QLatin1Char('"')))
                url = url.mid(1, url.size() - 2);
            if (OpenUrl)
                OpenUrl(url);
        } else if (OnAnchorClick) {
            OnAnchorClick(this, anchor.Value);
        }
    }
    if (OnClick)
        OnClick(this);
}
