/*
 * Runs the group button generator. The dialog lists the visible labels of the canvas and takes
 * captions, a prefix, an image type and a button type. For each caption it puts the text into the
 * chosen label, composes the button through TEditorServices and saves one to three pictures, then
 * writes the page that TGroupPage built. TemplateGenClick brackets each run: it installs an
 * application-wide event filter and disables the inputs, calls Generate, and afterwards reformats
 * the base and restores the controls. Cancelling and closing during a run are only recorded, in
 * FGenerationCanceled and FCloseRequested, and acted on between pictures or after the run.
 */
#include "web/template_form.h"

#include "compose/editor_services.h"
#include "compose/final_image.h"
#include "compose/row_values.h"
#include "model/design.h"
#include "model/prop_grid_model.h"
#include "model/tessarine_ini.h"
#include "platform/control_surface.h"
#include "platform/ini_file.h"
#include "platform/regular_file.h"
#include "platform/paths.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "web/group_pages.h"
#include "web/image_export.h"
#include "widgets/dialog_runner.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWindow>

#include <stdexcept>

namespace {

// The checked radio id indexes this list, lower-cased into the extension: id 2 gives "png".
const char *const ImageTypes[] = {"GIF", "JPG", "PNG", "BMP"};
// Ids 0 to 2 match gbSingle, gbUpDown and gbUpDownOver, which Generate relies on when it casts
// ButtonTypeIndex.
const char *const ButtonTypes[] = {"Single", "Up/Down", "Up/Down/Over"};
// A captions list or script file is a few lines; anything far larger is not one.
constexpr qint64 MaxTextFileSize = 1024 * 1024;

// Each radio's id is its index, so checkedId reads straight back as an index. The first radio is
// checked so that a choice exists from the start. The QButtonGroup, owned by the box, is handed
// back through group.
QGroupBox *RadioGroup(const QString &title, const char *const *items, int count, QButtonGroup *&group,
                      QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < count; ++i) {
        auto *radio = new QRadioButton(QString::fromLatin1(items[i]), box);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return box;
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// The lines of a text file, at most MaxTextFileSize bytes; nothing when it cannot be read.
std::optional<QStringList> ReadLines(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A missing file has size 0 and passes this check; a non-empty result from OpenRegularFile is
    // then taken as the failure.
    if (info.size() > MaxTextFileSize)
        return std::nullopt;
    QFile file;
    if (!OpenRegularFile(file, fileName).isEmpty())
        return std::nullopt;
    QStringList lines;
    QTextStream in(&file);
    // readLine drops the line endings, so files ending lines in CR LF and in LF read alike.
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

// A captions file to open or to save to; empty when none was chosen.
QString ChooseTextFile(QWidget *parent, const QString &start, bool save)
{
    QFileDialog dialog(parent, QString(), start, QStringLiteral("Text Files (*.txt)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Save1Click asks about overwriting itself, after it has forced the ".txt" extension, so
        // the question names the file that is actually written.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (TDialogRunner::Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString RowText(TEditorServices &editor, const char *name)
{
    const TPropGridTextRow *row = editor.Design().BaseGrid()->RowByName(QString::fromLatin1(name));
    return row ? row->TextString() : QString();
}

} // namespace

TTemplateForm::TTemplateForm(TEditorServices &editor, QWidget *parent) : QDialog(parent), FEditor(editor)
{
    setObjectName("TemplateForm");
    // This is the script the roll-over page starts from; Generate reads it before making any
    // picture.
    ScriptFile = ProgramFolder() + QStringLiteral("javacode.txt");
    setWindowTitle(QStringLiteral("Group Button Generator"));
    setSizeGripEnabled(true);
    setMinimumSize(458, 418);
    resize(458, 418);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *menuBar = new QMenuBar(this);
    QMenu *captions = menuBar->addMenu(QStringLiteral("&Captions"));
    QAction *load = captions->addAction(QStringLiteral("&Load..."));
    load->setObjectName("Load1");
    connect(load, &QAction::triggered, this, &TTemplateForm::Load1Click);
    QAction *save = captions->addAction(QStringLiteral("&Save..."));
    save->setObjectName("Save1");
    connect(save, &QAction::triggered, this, &TTemplateForm::Save1Click);
    outer->setMenuBar(menuBar);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->addWidget(new QLabel(QStringLiteral("Directory to save buttons:"), body), 0, 0, 1, 2);
    FImagePath = new QLineEdit(body);
    FImagePath->setObjectName("ImagePath");
    // The filter catches the field's focus-out for ImagePathExit.
    FImagePath->installEventFilter(this);
    FFindFolderBtn = new QPushButton(QStringLiteral("..."), body);
    FFindFolderBtn->setObjectName("FindFolderBtn");
    connect(FFindFolderBtn, &QPushButton::clicked, this, &TTemplateForm::FindFolderBtnClick);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(FImagePath, 1);
    pathRow->addWidget(FFindFolderBtn);
    grid->addLayout(pathRow, 1, 0, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Filename Prefix:"), body), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Caption to modify:"), body), 2, 1);
    FFilenamePrefix = new QLineEdit(body);
    FFilenamePrefix->setObjectName("filename_prefix");
    grid->addWidget(FFilenamePrefix, 3, 0);
    FTextControlNames = new QComboBox(body);
    FTextControlNames->setObjectName("TextControlNames");
    // activated fires only when the user picks an item, so FormShow refilling the list does not
    // reformat the frame.
    connect(FTextControlNames, &QComboBox::activated, this, &TTemplateForm::TextControlNamesChange);
    grid->addWidget(FTextControlNames, 3, 1);

    grid->addWidget(new QLabel(QStringLiteral("Button Captions:"), body), 4, 0);
    FCaptionsMemo = new QPlainTextEdit(body);
    FCaptionsMemo->setObjectName("CaptionsMemo");
    FCaptionsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    grid->addWidget(FCaptionsMemo, 5, 0, 3, 1);

    FImageTypeRadioGroup = RadioGroup(QStringLiteral("Image Type: "), ImageTypes, 4, FImageTypes, body);
    FImageTypeRadioGroup->setObjectName("ImageTypeRadioGroup");
    grid->addWidget(FImageTypeRadioGroup, 5, 1);
    FButtonTypeRG = RadioGroup(QStringLiteral("Button Type"), ButtonTypes, 3, FButtonTypes, body);
    FButtonTypeRG->setObjectName("ButtonTypeRG");
    connect(FButtonTypes, &QButtonGroup::idClicked, this, &TTemplateForm::ButtonTypeRGClick);
    grid->addWidget(FButtonTypeRG, 6, 1);

    auto *checks = new QVBoxLayout;
    FCreateJAVA = new QCheckBox(QStringLiteral("JAVA Script"), body);
    FCreateJAVA->setObjectName("CreateJAVA");
    // Disabled at first to match the Single type checked at start, as ButtonTypeRGClick would set
    // it.
    FCreateJAVA->setEnabled(false);
    FCreateIMGTags = new QCheckBox(QStringLiteral("IMG Tags"), body);
    FCreateIMGTags->setObjectName("CreateIMGTags");
    FUseFillImageCB = new QCheckBox(QStringLiteral("Use fill image for Mouse Over"), body);
    FUseFillImageCB->setObjectName("UseFillImageCB");
    FUseFillImageCB->setEnabled(false);
    checks->addWidget(FCreateJAVA);
    checks->addWidget(FCreateIMGTags);
    checks->addWidget(FUseFillImageCB);
    grid->addLayout(checks, 7, 1);

    // Generate and Cancel share one place; the one in front is the one that can be clicked.
    auto *buttons = new QHBoxLayout;
    auto *stackHolder = new QWidget(body);
    FGenerateStack = new QStackedLayout(stackHolder);
    FTemplateGen = new QPushButton(QStringLiteral("&Generate"), stackHolder);
    FTemplateGen->setObjectName("TemplateGen");
    connect(FTemplateGen, &QPushButton::clicked, this, &TTemplateForm::TemplateGenClick);
    FCancelBtn = new QPushButton(QStringLiteral("Cancel"), stackHolder);
    FCancelBtn->setObjectName("CancelBtn");
    // TemplateGenClick enables Cancel only while a run lasts.
    FCancelBtn->setEnabled(false);
    connect(FCancelBtn, &QPushButton::clicked, this, &TTemplateForm::CancelBtnClick);
    FGenerateStack->addWidget(FTemplateGen);
    FGenerateStack->addWidget(FCancelBtn);
    FGenerateStack->setCurrentWidget(FTemplateGen);
    FCloseBtn = new QPushButton(QStringLiteral("&Close"), body);
    FCloseBtn->setObjectName("CloseBtn");
    connect(FCloseBtn, &QPushButton::clicked, this, &TTemplateForm::CloseBtnClick);
    buttons->addStretch(1);
    buttons->addWidget(stackHolder);
    buttons->addWidget(FCloseBtn);
    grid->addLayout(buttons, 8, 0, 1, 2);
    grid->setRowStretch(7, 1);
    outer->addWidget(body, 1);

    FStatusBar = new QStatusBar(this);
    FStatusBar->setObjectName("myStatusBar1");
    FStatusBar->setSizeGripEnabled(false);
    outer->addWidget(FStatusBar);
    // The designed least size was laid out for a smaller font than a desktop's; held below what
    // the layout needs, the radio groups were squashed past reading.
    setMinimumSize(minimumSize().expandedTo(outer->totalMinimumSize()));
    resize(minimumSize());
}

TTemplateForm::~TTemplateForm()
{
    // A window destroyed during a run takes its application-wide filter off first.
    if (FRunning)
        qApp->removeEventFilter(this);
}

int TTemplateForm::ImageTypeIndex() const
{
    // Gives -1 when no radio is checked; Generate clamps the value.
    return FImageTypes->checkedId();
}

void TTemplateForm::SetImageTypeIndex(int index)
{
    // An index with no radio is ignored.
    if (QAbstractButton *b = FImageTypes->button(index))
        b->setChecked(true);
}

int TTemplateForm::ButtonTypeIndex() const
{
    return FButtonTypes->checkedId();
}

void TTemplateForm::SetButtonTypeIndex(int index)
{
    if (QAbstractButton *b = FButtonTypes->button(index)) {
        b->setChecked(true);
        // setChecked emits no idClicked, so the check boxes are updated here by hand.
        ButtonTypeRGClick();
    }
}

QStringList TTemplateForm::CaptionLines() const
{
    QString text = FCaptionsMemo->toPlainText();
    // An empty memo gives no captions, rather than one blank caption.
    if (text.isEmpty())
        return {};
    // A last line ending in a line break is still the last line, as in any list of lines.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // "A\nB\n" gives "A" and "B". Only one final break is dropped, so "A\n\n" gives "A" and a
    // blank caption.
    return text.split(QLatin1Char('\n'));
}

void TTemplateForm::SetCaptionLines(const QStringList &lines)
{
    FCaptionsMemo->setPlainText(lines.join(QLatin1Char('\n')));
    // Loaded text counts as unchanged, so closing asks no question until the user edits it.
    FCaptionsMemo->document()->setModified(false);
}

void TTemplateForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog is centred on the available area of its screen each time it is shown.
    if (const QScreen *screen = this->screen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    FormShow();
}

void TTemplateForm::FormShow()
{
    FTextControlNames->clear();
    QStringList items;
    // Entries read "Caption|Name" and are sorted, so the list runs by caption. Generate takes the
    // name after the last "|", so a caption that holds "|" still gives the right name.
    for (TGraphicControl *control : FEditor.CanvasSurface().Controls())
        if (auto *label = dynamic_cast<TEZLabel *>(control); label && label->Visible())
            items << label->Caption() + QLatin1Char('|') + label->Name();
    items.sort();
    FTextControlNames->addItems(items);
    if (!items.isEmpty())
        FTextControlNames->setCurrentIndex(0);
    // With no visible label there is nothing to put captions into, so Generate stays disabled.
    FTemplateGen->setEnabled(!items.isEmpty());
    FGenerationCanceled = false;
}

void TTemplateForm::FindFolderBtnClick()
{
    QFileDialog dialog(this, QStringLiteral("Select Directory"), QDir::homePath());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (TDialogRunner::Run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString folder = dialog.selectedFiles().first();
    if (!folder.isEmpty())
        FImagePath->setText(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

void TTemplateForm::ImagePathExit()
{
    // An empty field stays empty: a lone "/" would send the pictures to the root folder.
    const QString text = FImagePath->text();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('/')))
        FImagePath->setText(text + QLatin1Char('/'));
}

void TTemplateForm::ButtonTypeRGClick()
{
    const int mode = ButtonTypeIndex();
    // Generate checks the button type as well, so a box left checked while disabled has no effect.
    FCreateJAVA->setEnabled(mode == gbUpDown || mode == gbUpDownOver);
    FCreateIMGTags->setEnabled(mode == gbSingle);
    FUseFillImageCB->setEnabled(mode == gbUpDownOver);
}

void TTemplateForm::TextControlNamesChange()
{
    try {
        // Reformats the frame objects for the newly chosen label; errors are shown here rather
        // than passed on.
        FEditor.FormatFrameObjects(false);
    } catch (const std::exception &e) {
        Message(QString::fromStdString(e.what()));
    }
}

void TTemplateForm::StoreCaptionsFile(const QString &fileName)
{
    TIniFile ini(SettingsFile(QString::fromLatin1(TessarineIniName)));
    ini.WriteString(QStringLiteral("Defaults"), QStringLiteral("CaptionsFile"), fileName);
}

void TTemplateForm::Load1Click()
{
    const QString name = ChooseTextFile(this, FCaptionsFileName, false);
    // A cancelled dialog, or a path that is not a file, changes nothing.
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return;
    const std::optional<QStringList> lines = ReadLines(name);
    if (!lines) {
        Message(QStringLiteral("Cannot open file %1").arg(name));
        return;
    }
    FCaptionsFileName = name;
    SetCaptionLines(*lines);
    StoreCaptionsFile(name);
}

void TTemplateForm::Save1Click()
{
    if (FCaptionsFileName.isEmpty())
        FCaptionsFileName = QStringLiteral("captions.txt");
    QString name = ChooseTextFile(this, FCaptionsFileName, true);
    if (name.isEmpty())
        return;
    const QFileInfo info(name);
    // Any extension is replaced by ".txt": "list.csv" becomes "list.txt", and "a.b.c" becomes
    // "a.b.txt".
    name = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".txt");
    if (QFileInfo::exists(name) && !Ask(QStringLiteral("File %1 exists, overwrite?").arg(name)))
        return;
    QString error;
    if (!SaveTextLines(name, CaptionLines(), &error)) {
        Message(QStringLiteral("Cannot create file %1. %2").arg(name, error));
        return;
    }
    FCaptionsFileName = name;
    // Saved text counts as unchanged, so closing no longer asks about it.
    FCaptionsMemo->document()->setModified(false);
    StoreCaptionsFile(name);
}

void TTemplateForm::FormCloseQuery(bool &canClose)
{
    canClose = !FCaptionsMemo->document()->isModified() ||
               Ask(QStringLiteral("Captions have been modifed, exit and lose changes?"));
}

void TTemplateForm::done(int result)
{
    // QDialog routes accept, reject and a window close through done. This one check therefore also
    // covers Esc and the title-bar button while a run holds the window open.
    if (FRunning) {
        // The run finishes its picture and page first; the window closes then.
        FCloseRequested = true;
        return;
    }
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        QDialog::done(result);
}

void TTemplateForm::SetControlStatus(bool enabled)
{
    // FCloseBtn is among these, so during a run the window can close only through done.
    for (QWidget *w : std::initializer_list<QWidget *>{FCaptionsMemo, FFilenamePrefix, FImageTypeRadioGroup,
                                                       FButtonTypeRG, FCloseBtn})
        w->setEnabled(enabled);
}

bool TTemplateForm::eventFilter(QObject *watched, QEvent *event)
{
    // This filter is installed on FImagePath for its focus-out, and on the whole application while
    // a run lasts.
    if (watched == FImagePath && event->type() == QEvent::FocusOut)
        ImagePathExit();
    // While a run lets events through, input reaches this window and the questions it asks only.
    if (FRunning && IsUserInput(event->type()) && !TakesInputDuringRun(watched))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TTemplateForm::TakesInputDuringRun(QObject *watched) const
{
    // The window system hands input to a window before its widgets, so both are asked about.
    if (auto *handle = qobject_cast<QWindow *>(watched)) {
        // A window whose transient-parent chain reaches this dialog's handle, such as a box opened
        // over it, takes input.
        for (const QWindow *w = handle; w; w = w->transientParent())
            if (w == windowHandle())
                return true;
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    // Steps from the widget's window to the window of that window's parent, and so on. A dialog
    // parented to this one, or to one of its dialogs, therefore counts as inside.
    for (const QWidget *w = widget ? widget->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w == this)
            return true;
    // Any other object, such as an action receiving a Shortcut event, counts as outside, and its
    // input is dropped.
    return false;
}

void TTemplateForm::Message(const QString &text)
{
    TDialogRunner::Message(this, QMessageBox::Information, windowTitle(), text, QMessageBox::Ok);
}

bool TTemplateForm::Ask(const QString &text)
{
    return TDialogRunner::Message(this, QMessageBox::Warning, windowTitle(), text,
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TTemplateForm::Status(const QString &text)
{
    FStatusBar->showMessage(text);
}

bool TTemplateForm::LetMessagesThrough()
{
    // Here a Cancel click, a close request and repainting get handled between pictures.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (OnBetweenImages)
        OnBetweenImages();
    // Once the run has been cancelled, Generate returns false, and TemplateGenClick shows
    // "Canceled!" after the run.
    return !FGenerationCanceled;
}

void TTemplateForm::TemplateGenClick()
{
    // processEvents within a run could deliver a second Generate click; this keeps runs from
    // nesting.
    if (FRunning)
        return;
    FRunning = true;
    FCloseRequested = false;
    // From here on, eventFilter drops input meant for other windows.
    qApp->installEventFilter(this);
    FCancelBtn->setEnabled(true);
    FGenerateStack->setCurrentWidget(FCancelBtn);
    SetControlStatus(false);
    FGenerationCanceled = false;

    QString error;
    try {
        // Generate has already shown a message for each of its false results, so only exceptions
        // are collected here.
        Generate();
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what());
    }

    // Every way out ends here.
    try {
        // The base is reformatted after every run, failed or cancelled. Its own error is shown
        // only when the run had none.
        FEditor.FormatButtonBase(false);
    } catch (const std::exception &e) {
        if (error.isEmpty())
            error = QString::fromStdString(e.what());
    }
    SetControlStatus(true);
    FCancelBtn->setEnabled(false);
    FGenerateStack->setCurrentWidget(FTemplateGen);
    qApp->removeEventFilter(this);
    FRunning = false;
    if (!error.isEmpty())
        Message(error);
    if (FGenerationCanceled)
        Message(QStringLiteral("Canceled!"));
    // A close asked for during the run is carried out now, and done then asks about unsaved
    // captions as usual.
    if (FCloseRequested) {
        FCloseRequested = false;
        close();
    }
}

bool TTemplateForm::Generate()
{
    const QString folder = FImagePath->text();
    if (folder.isEmpty()) {
        Message(QStringLiteral("Must select a directory to save images to!"));
        return false;
    }
    // mkpath also creates any missing parent folders.
    if (!QFileInfo(folder).isDir()) {
        if (!Ask(QStringLiteral("Destination directory does not exist, create now?")))
            return false;
        if (!QDir().mkpath(folder)) {
            Message(QStringLiteral("Cannot create directory, aborting generation process."));
            return false;
        }
    }

    const auto mode = static_cast<TGroupButtonType>(ButtonTypeIndex());
    // Each check box counts only for the button type it is enabled for.
    const bool script = mode != gbSingle && FCreateJAVA->isChecked();
    const bool tags = mode == gbSingle && FCreateIMGTags->isChecked();
    TGroupPage page;
    if (script) {
        // Checked before any picture is made: a run that cannot write its page makes none.
        const QString &scriptFile = ScriptFile;
        const std::optional<QStringList> lines = ReadLines(scriptFile);
        if (!lines) {
            Message(QStringLiteral("Cannot open file %1").arg(scriptFile));
            return false;
        }
        // The preload blocks go in at GroupScriptInsertIndex, so the script must reach that far.
        if (lines->size() < GroupScriptInsertIndex) {
            Message(QStringLiteral("The script file %1 has fewer than %2 lines.")
                        .arg(scriptFile)
                        .arg(GroupScriptInsertIndex));
            return false;
        }
        page.StartScript(*lines);
    }

    FEditor.FormatFrameObjects(false);

    // A missing choice (-1) is clamped to the first type, giving "gif".
    const QString extension = QString::fromLatin1(ImageTypes[std::clamp(ImageTypeIndex(), 0, 3)]).toLower();
    const QString item = FTextControlNames->currentText();
    const QString objectName = item.mid(item.lastIndexOf(QLatin1Char('|')) + 1);
    const QList<TGroupButton> buttons = GroupButtons(CaptionLines(), FFilenamePrefix->text());
    const int n = int(buttons.size());
    TManyShape &base = FEditor.ButtonBase();

    // A failed save throws, and TemplateGenClick shows the message. Pictures saved before it stay,
    // and no page is written, since pages are written after the loop.
    auto save = [this, &folder, &extension](const TGroupButton &b, const char *state) {
        const QString file = GroupImageFile(folder, b, QString::fromLatin1(state), extension);
        if (!FEditor.SaveFinalImage(file))
            throw std::runtime_error(
                QStringLiteral("The picture could not be saved to %1").arg(file).toStdString());
    };
    // A false result from DrawfinalImage ends the run through an exception that TemplateGenClick
    // shows.
    auto compose = [this](uint8_t mode) {
        if (!FEditor.DrawfinalImage(mode))
            throw std::runtime_error("Invalid Base Size...");
    };

    // The caption goes into the text object again after every formatting of the frame; false
    // when the object is gone.
    auto setCaption = [this, &objectName](const TGroupButton &b) {
        auto *label = FEditor.CanvasSurface().FindComponentAs<TEZLabel>(objectName);
        if (label)
            label->SetCaption(b.Caption);
        return label != nullptr;
    };

    // i counts from 1 for the status text, as in "Saving 2 of 5".
    for (int i = 1; i <= n; ++i) {
        const TGroupButton &b = buttons[i - 1];
        // A label that has gone ends the run with false and no message.
        if (!setCaption(b))
            return false;
        // The images' own size: the base as formatted.
        const int width = base.Width(), height = base.Height();

        if (mode == gbSingle) {
            // Blank captions still get a picture, but no tag.
            if (!b.Blank && tags)
                page.AddImageTag(b, width, height, extension);
            // The pause comes before composing, so a cancel takes effect before the next picture
            // is made.
            if (!LetMessagesThrough())
                return false;
            compose(cmNormal);
            Status(QStringLiteral("Saving %1 of %2").arg(i).arg(n));
            save(b, "");
            continue;
        }

        if (!b.Blank && script)
            page.AddScriptButton(mode, b, width, height, extension);
        if (!LetMessagesThrough())
            return false;
        // Up and down share this formatting; only the compose mode differs between them.
        FEditor.FormatFrameObjects(false);
        if (!setCaption(b))
            return false;
        FEditor.FormatButtonBase(false);
        compose(cmUp);
        Status(QStringLiteral("Saving Up: %1 of %2").arg(i).arg(n));
        save(b, "_up");
        if (!LetMessagesThrough())
            return false;
        compose(cmDown);
        Status(QStringLiteral("Saving Down: %1 of %2").arg(i).arg(n));
        save(b, "_down");

        if (mode == gbUpDownOver) {
            // The over picture takes the mouse-over colours as the base's gradient.
            base.SetBackColor(RowColor(RowText(FEditor, "Btn_MouseOver_StartingColor").toUtf8()));
            base.SetGradientToColor(RowColor(RowText(FEditor, "Btn_MouseOver_EndingColor").toUtf8()));
            if (!LetMessagesThrough())
                return false;
            Status(QStringLiteral("Saving Over: %1 of %2").arg(i).arg(n));
            {
                // The fill style goes back on every way out, errors included.
                TPropGridTextRow *fillStyle =
                    FUseFillImageCB->isChecked()
                        ? FEditor.Design().BaseGrid()->RowByName(QStringLiteral("Btn_Fill_Style"))
                        : nullptr;
                // Without the check box, fillStyle is null and the restorer does nothing.
                const QByteArray kept = fillStyle ? fillStyle->Text() : QByteArray();
                struct TRestoreFill
                {
                    TPropGridTextRow *Row;
                    QByteArray Text;
                    ~TRestoreFill()
                    {
                        if (Row)
                            Row->SetText(Text);
                    }
                } restore{fillStyle, kept};
                if (fillStyle)
                    fillStyle->SetText("Graphic");
                // Only the over picture formats base and frame with true; the caption goes in
                // again after the frame.
                FEditor.FormatButtonBase(true);
                FEditor.FormatFrameObjects(true);
                if (!setCaption(b))
                    return false;
                // The over picture is composed in the up mode, with the over colours and
                // formatting in place.
                compose(cmUp);
            }
            // The fill colours come back before saving, so a failing save still leaves them
            // restored.
            base.SetBackColor(RowColor(RowText(FEditor, "Btn_Fill_StartingColor").toUtf8()));
            base.SetGradientToColor(RowColor(RowText(FEditor, "Btn_Fill_EndingColor").toUtf8()));
            save(b, "_over");
        }
    }

    // Pages go into the chosen folder, their items written one after another, each followed by CR
    // LF.
    auto writePage = [&](const char *name) {
        const QString file = folder + QString::fromLatin1(name);
        QString error;
        if (!SaveTextLines(file, page.Items(), &error))
            throw std::runtime_error(
                QStringLiteral("Cannot create file %1. %2").arg(file, error).toStdString());
    };
    if (script) {
        // The head comment goes in only now, after every button's blocks have been inserted.
        page.FinishScript();
        writePage("javabtns.htm");
    } else if (tags) {
        writePage("htmlbtns.htm");
    }
    // Reached only when every picture and the page have been written.
    Status(QStringLiteral("Done!"));
    return true;
}
