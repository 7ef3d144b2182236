#include "app/main_form.h"

#include "helper/gui/orvel_helper.h"
#include "model/design.h"
#include "platform/application_title.h"
#include "platform/opener.h"
#include "platform/paths.h"
#include "widgets/about_box.h"
#include "widgets/dialog_runner.h"
#include "widgets/prop_grid.h"

#include <QFileInfo>

#include "widgets/my_status.h"

namespace {

// Where the help commands lead: sections of the help page beside the program, which work without a
// network and say what the program really does.
struct THelpSection
{
    THelpLink Link;
    const char *Section;
};
const THelpSection kHelpSections[] = {
    {THelpLink::hlSupportForum, "support"},
    {THelpLink::hlDemoList, "demos"},
    {THelpLink::hlDemoOverview, "demo-overview"},
    {THelpLink::hlDemoLedEffect, "demo-led"},
};

} // namespace

QString HelpSection(THelpLink link)
{
    for (const THelpSection &a : kHelpSections)
        if (a.Link == link)
            return QString::fromLatin1(a.Section);
    return {};
}

QString HelpAddress(THelpLink link)
{
    return HelpPageAddress(HelpSection(link));
}

void TForm1::LaunchURL(const QString &target)
{
    // The desktop reports a target it cannot open in its own way; nothing here depends on it.
    (void)(UrlOpener ? UrlOpener(target) : OpenUrlOrFile(target));
}

void TForm1::DisplayHint(const QString &hint)
{
    FMyStatusBar1->SetPanelText(2, hint);
}

void TForm1::OpenHelpFile(const QString &name, const QString &section)
{
    // Both help files are ours and ship beside the program; a missing or unopenable one is said so,
    // since a help command that does nothing looks like a broken program.
    const QString path = ProgramFolder() + name;
    const QString target = section.isEmpty() ? path : HelpPageAddress(section);
    QString problem;
    if (!QFileInfo(path).isFile())
        problem = QStringLiteral("The help file \"%1\" was not found beside the program.").arg(name);
    else if (!(UrlOpener ? UrlOpener(target) : OpenUrlOrFile(target)))
        problem = QStringLiteral("The help file \"%1\" could not be opened: the desktop has no viewer for it.")
                      .arg(path);
    if (!problem.isEmpty())
        TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(), problem, QMessageBox::Ok);
}

void TForm1::Contents1Click()
{
    // The stand-in for the Windows help file: our own page, in the desktop's browser.
    OpenHelpFile(QString::fromLatin1(HelpPageName));
}

void TForm1::QuickstartGuide1Click()
{
    OpenHelpFile(QStringLiteral("quickstart_banners.txt"));
}

void TForm1::HelperWindow1Click()
{
    FOrvelHelper1->ShowHelper();
}

void TForm1::OrvelHelper1ActionClick(QObject *sender, const QString &, const QString &className,
                                     const QString &controlName, const QString &modify, const QString &)
{
    // Simple mode never shows the base page, whose objects are none and whose commands are few: a
    // link that turned the notebook to it shows the first frame, as the switch to simple mode does.
    if (sender == FPageControl1 && !AdvancedMode() && ActivePageIndex() == 0 && FPageControl1->count() > 1)
        SetActivePageIndex(1);
    if (modify.compare(QLatin1String("ActiveRow"), Qt::CaseInsensitive) != 0 ||
        !className.toLower().startsWith(QLatin1String("tpropgridtext")))
        return;
    TPropGridTextRow *row = FDesign->FindRow(controlName);
    if (!row)
        return;
    const int page = FDesign->IndexOfGrid(row->Grid());
    if (page == 0 && !AdvancedMode()) {
        // The base's rows are the Banner Options window's controls here: the base is selected, which
        // shows that window and the base's size, and the row's control takes the focus.
        if (TPropGrid *grid = GridWidgetOf(row->Grid()))
            grid->SetFocusedNode(row);
        ButtonBaseMouseUp();
        if (TObjectOptionsForm *options = Forms.ObjectOptionsForm) {
            options->show();
            options->raise();
            if (QWidget *control = options->BannerControlOf(row->Name())) {
                options->activateWindow();
                control->setFocus(Qt::OtherFocusReason);
            }
        }
        return;
    }
    // The row is shown on its own page, whichever page was up.
    if (page >= 0 && page != ActivePageIndex())
        SetActivePageIndex(page);
    if (TPropGrid *grid = GridWidgetOf(row->Grid()))
        grid->SetFocusedNode(row);
}

void TForm1::OrvelHelper1ActionComplete(QObject *)
{
    raise();
    activateWindow();
}

void TForm1::OrvelHelper1DNShowClick(QObject *)
{
    if (FOrvelHelper1->StopShowing())
        TDialogRunner::Message(this, QMessageBox::NoIcon, ApplicationTitle(),
                               QStringLiteral("If you would like to bring up the helper dialog in\r\n"
                                              "the future you may do so from the Help menu."),
                               QMessageBox::Ok);
}

void TForm1::OpenHelpSection(THelpLink link)
{
    OpenHelpFile(QString::fromLatin1(HelpPageName), HelpSection(link));
}

void TForm1::OnlineSupportForums1Click()
{
    OpenHelpSection(THelpLink::hlSupportForum);
}

void TForm1::InteractiveDemoClick(int tag)
{
    const THelpLink link = tag == 1   ? THelpLink::hlDemoOverview
                           : tag == 2 ? THelpLink::hlDemoLedEffect
                           : tag == 0 ? THelpLink::hlDemoList
                                      : THelpLink::hlNone;
    if (link == THelpLink::hlNone)
        return;
    if (tag == 1 || tag == 2)
        TDialogRunner::Message(this, QMessageBox::Information, ApplicationTitle(),
                               QStringLiteral("The demo opens in the help: keep the program beside it and "
                                              "follow the numbered steps one at a time, at your own pace."),
                               QMessageBox::Ok);
    OpenHelpSection(link);
}

void TForm1::About1Click()
{
    TAboutBox::Execute(this);
}
