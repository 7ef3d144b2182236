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

// Where the help commands lead. Our own pages, all in one place.
struct THelpAddress
{
    THelpLink Link;
    const char *Address;
};
const THelpAddress kHelpAddresses[] = {
    {THelpLink::hlSupportForum, "https://quillora.example/forum/"},
    {THelpLink::hlDemoList, "https://quillora.example/demos/"},
    {THelpLink::hlDemoOverview, "https://quillora.example/demos/overview.html"},
    {THelpLink::hlDemoLedEffect, "https://quillora.example/demos/led-effect.html"},
};

} // namespace

QString HelpAddress(THelpLink link)
{
    for (const THelpAddress &a : kHelpAddresses)
        if (a.Link == link)
            return QString::fromLatin1(a.Address);
    return {};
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

void TForm1::OpenHelpFile(const QString &name)
{
    // Both help files are ours and ship beside the program; a missing or unopenable one is said so,
    // since a help command that does nothing looks like a broken program.
    const QString path = ProgramFolder() + name;
    QString problem;
    if (!QFileInfo(path).isFile())
        problem = QStringLiteral("The help file \"%1\" was not found beside the program.").arg(name);
    else if (!(UrlOpener ? UrlOpener(path) : OpenUrlOrFile(path)))
        problem = QStringLiteral("The help file \"%1\" could not be opened: the desktop has no viewer for it.")
                      .arg(path);
    if (!problem.isEmpty())
        TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(), problem, QMessageBox::Ok);
}

void TForm1::Contents1Click()
{
    // The stand-in for the Windows help file: our own page, in the desktop's browser.
    OpenHelpFile(QStringLiteral("quillora_help.html"));
}

void TForm1::QuickstartGuide1Click()
{
    OpenHelpFile(QStringLiteral("quickstart_banners.txt"));
}

void TForm1::HelperWindow1Click()
{
    FOrvelHelper1->ShowHelper();
}

void TForm1::OrvelHelper1ActionClick(QObject *, const QString &, const QString &className,
                                     const QString &controlName, const QString &modify, const QString &)
{
    if (modify.compare(QLatin1String("ActiveRow"), Qt::CaseInsensitive) != 0 ||
        !className.toLower().startsWith(QLatin1String("tpropgridtext")))
        return;
    if (TPropGridTextRow *row = FDesign->FindRow(controlName))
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

void TForm1::OnlineSupportForums1Click()
{
    LaunchURL(HelpAddress(THelpLink::hlSupportForum));
}

void TForm1::InteractiveDemoClick(int tag)
{
    if (tag == 1 || tag == 2)
        TDialogRunner::Message(
            this, QMessageBox::Information, ApplicationTitle(),
            QStringLiteral("The demo will pause when instructions are displayed, click the "
                           "NEXT button in the lower right corner to go to the next screen "
                           "when you are ready."),
            QMessageBox::Ok);
    switch (tag) {
    case 1:
        LaunchURL(HelpAddress(THelpLink::hlDemoOverview));
        break;
    case 2:
        LaunchURL(HelpAddress(THelpLink::hlDemoLedEffect));
        break;
    case 0:
        LaunchURL(HelpAddress(THelpLink::hlDemoList));
        break;
    default:
        break;
    }
}

void TForm1::About1Click()
{
    TAboutBox::Execute(this);
}
