#pragma once

#include <QStatusBar>
#include <QString>

#include <vector>

// A status bar of indexed panels that may also hold other widgets (a button, a progress bar) as its
// children. With SimplePanel set it shows one panel of SimpleText across its width instead. It is the
// window's status bar, so that nothing asking the window for one makes a second bar; the temporary
// messages of that interface are not shown.
class TmyStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit TmyStatusBar(QWidget *parent = nullptr);

    int PanelCount() const { return int(FPanels.size()); }
    // Adds a panel of that width at the end and returns its index. The width is the panel's least:
    // it grows to show all of its text.
    int AddPanel(int width);
    int PanelWidth(int index) const;
    // The panel's rectangle; the last panel reaches the right edge.
    QRect PanelRect(int index) const;
    // Out-of-range indexes read as empty and are ignored when written.
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString &text);

    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool v);
    QString SimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString &v);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct TPanel
    {
        int Width;
        QString Text;
    };
    std::vector<TPanel> FPanels;
    bool FSimplePanel = false;
    QString FSimpleText;
};
