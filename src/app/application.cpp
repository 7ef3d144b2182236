#include "app/application.h"

#include "app/guarded_application.h"
#include "app/long_lived_forms.h"
#include "app/main_form.h"
#include "app/options_form.h"
#include "app/splash_form.h"
#include "editor/edit_canvas.h"
#include "model/startup_rules.h"
#include "platform/application_title.h"
#include "platform/heap.h"
#include "widgets/tool_icons.h"

#include <QAction>
#include <QApplication>
#include <QTime>

#include <memory>

void CreateLongLivedForms(TForm1 *mainForm)
{
    // Owned by the main form, so that they go with it; the tool windows stay windows of their own.
    // Each reaches the editor through the services the main form offers.
    TEditorServices &editor = *mainForm;
    TLongLivedForms &forms = mainForm->Forms;
    forms.TemplateForm = new TTemplateForm(editor, mainForm);
    forms.PixelEditorForm = new TPixelEditorForm(editor, mainForm);
    forms.AnimateObjectForm = new TAnimateObjectForm(editor, mainForm);
    forms.ScreenShotForm = new TScreenShotForm(mainForm);
    forms.FrameSplitterForm = new TFrameSplitterForm(editor, mainForm);
    // The Options... command makes a dialog of its own each time; this one only keeps the order.
    new TOptionsForm(mainForm->G, mainForm);
    forms.ObjectOptionsForm = new TObjectOptionsForm(editor, mainForm);
    forms.ObjectPositionForm = new TObjectPositionForm(
        mainForm->EditCanvas(),
        [mainForm] {
            if (QAction *refresh = mainForm->Action(QStringLiteral("RefreshBtn")))
                refresh->trigger();
        },
        mainForm);
    mainForm->EditCanvas().SetPositionForm(forms.ObjectPositionForm);
    forms.PreviewImageForm = new TPreviewImageForm(editor, mainForm);
}

int RunApplication(int argc, char **argv)
{
    KeepFreedMemory();
    TGuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    SetApplicationTitle(QStringLiteral("Quillora"));
    UseInstalledIconTheme();

    auto splash = std::make_unique<TSplashForm>();
    ShowSplash(*splash);
    const int shownAt = SecondsOfDay(QTime::currentTime());

    QStringList params = QCoreApplication::arguments();
    if (!params.isEmpty())
        params.removeFirst();
    auto mainForm = std::make_unique<TForm1>(params);
    // Painted again if the window system asked for it while the main form was made.
    WaitShowingSplash([] { return true; });
    CreateLongLivedForms(mainForm.get());

    WaitShowingSplash([shownAt] { return SplashWaitOver(shownAt, SecondsOfDay(QTime::currentTime())); });
    splash->hide();
    splash.reset();

    mainForm->show();
    const int result = app.exec();
    mainForm.reset();
    return result;
}
