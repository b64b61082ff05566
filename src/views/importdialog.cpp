/*
 * Leads the user through a BOM import in three steps: choose a file, choose its header line, check
 * the mapping and import. The dialog and its ImportView work on the same preview_, so a change to
 * it is followed by a refresh of the view and a call to setStep(), which sets buttons, arrows and
 * texts. openFile(), a change of file type and a click on a raw line all end in showHeader(),
 * which decides between steps 1 and 2. runImport() works from step 2 only and closes the dialog
 * once an import has run.
 */
#include "views/importdialog.h"

#include "bom/assemblytree.h"
#include "exchange/bomfile.h"
#include "exchange/bomimport.h"
#include "platform/desktop.h"
#include "platform/language.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "shell/drawing.h"
#include "shell/helpkey.h"
#include "shell/picturebutton.h"
#include "views/comparewindow.h"
#include "views/importview.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kestrum {

namespace {
QLabel* addLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

PictureButton* stepButton(QWidget* parent, const char* name, const char* label)
{
    auto* b = new PictureButton(PictureButton::Text, QString::fromLatin1(label), parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(110, 36);
    return b;
}

// The arrow that marks the step in force.
QLabel* arrow(QWidget* parent, int step)
{
    QPixmap pm(28, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(2, 7);
    path.lineTo(14, 7);
    path.lineTo(14, 2);
    path.lineTo(26, 10);
    path.lineTo(14, 18);
    path.lineTo(14, 13);
    path.lineTo(2, 13);
    path.closeSubpath();
    p.fillPath(path, QColor(0xb0, 0x1e, 0x23));
    // The painter has to be finished before the pixmap is handed to the label.
    p.end();
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("stepArrow%1").arg(step));
    l->setPixmap(pm);
    l->setFixedSize(pm.size());
    return l;
}

// Progress of the import shown in the dialog's label and bar; one pending event per row.
class DialogProgress : public Progress {
public:
    // Label and bar stay owned by the dialog; this object only points to them and must not outlive
    // them.
    DialogProgress(QLabel* label, QProgressBar* bar) : label_(label), bar_(bar) {}
    // A high end below the low one is raised to it: (5, 2) is passed on as (5, 5).
    void setRange(int low, int high) override { bar_->setRange(low, qMax(low, high)); }
    void setPosition(int pos) override { bar_->setValue(pos); }
    void setStatus(const QString& text) override { label_->setText(text); }
    // Lets repaints through during the import, while clicks and keys wait, so the user cannot
    // press a button of the dialog in the middle of it.
    void pump() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

private:
    QLabel* label_;
    QProgressBar* bar_;
};
} // namespace

Import::Import(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("importDialog"));
    setHelpTopic(this, "import");
    setWindowTitle(translate("Import BOM File"));
    dialogColours(this);
    setFont(segoeFont(10, false));
    resize(1000, 640);

    auto* steps = new QGridLayout;
    steps->setHorizontalSpacing(10);
    for (int step = 0; step < 3; ++step)
        arrows_[size_t(step)] = arrow(this, step);
    steps->addWidget(arrows_[0], 0, 0);
    steps->addWidget(addLabel(this, "selectFileLabel", translate("Select File")), 0, 1);
    file_ = stepButton(this, "fileButton", "File");
    steps->addWidget(file_, 0, 2);
    steps->addWidget(addLabel(this, "fileTypeLabel", translate("File Type")), 0, 3);
    fileTypes_ = new QComboBox(this);
    fileTypes_->setObjectName(QStringLiteral("fileTypeCombo"));
    fileTypes_->addItems(importFileTypeNames());
    // Filling an empty combo box selects its first entry; -1 shows no type until a file has been
    // opened.
    fileTypes_->setCurrentIndex(-1);
    steps->addWidget(fileTypes_, 0, 4);
    fileName_ = addLabel(this, "fileNameLabel", QString());
    steps->addWidget(fileName_, 0, 5);

    steps->addWidget(arrows_[1], 1, 0);
    steps->addWidget(addLabel(this, "selectHeaderLabel", translate("Select Header")), 1, 1);
    header_ = stepButton(this, "headerButton", "Select Header");
    steps->addWidget(header_, 1, 2);

    steps->addWidget(arrows_[2], 2, 0);
    steps->addWidget(addLabel(this, "importStepLabel", translate("Import File to Database")), 2, 1);
    import_ = stepButton(this, "importButton", "Import");
    steps->addWidget(import_, 2, 2);
    steps->addWidget(addLabel(this, "assemblyNameLabel", translate("Assembly Name:")), 2, 3);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("assemblyNameEdit"));
    name_->setMinimumWidth(220);
    steps->addWidget(name_, 2, 4);
    steps->setColumnStretch(5, 1);

    instruction_ = addLabel(this, "instructionLabel", QString());
    instruction_->setWordWrap(true);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("mappingNote"));
    note_->setStyleSheet(QStringLiteral("color: #b01e23;"));
    // The view keeps a reference to preview_, so both see the same header line and mapping without
    // copying.
    view_ = new ImportView(preview_, this);
    view_->setMinimumHeight(280);

    auto* bottom = new QHBoxLayout;
    auto* help = new PictureButton(PictureButton::Help, QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("helpButton"));
    help->setFixedSize(48, 48);
    bottom->addWidget(help);
    status_ = addLabel(this, "statusLabel", QString());
    bottom->addWidget(status_, 1);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("progressBar"));
    // A range of 0 to 0 would make the bar show its busy animation; 0 to 1 at value 0 shows it
    // empty.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    bottom->addWidget(bar_, 1);
    // A revision imported onto its assembly is checked against the one before it.
    auto* compare = new QPushButton(translate("Compare Assemblies"), this);
    compare->setObjectName(QStringLiteral("compare"));
    // The name is read at the click, so the comparison uses what the field holds then.
    connect(compare, &QPushButton::clicked, this, [this] {
        CompareWindow window(QString(), name_->text(), this);
        window.exec();
    });
    bottom->addWidget(compare);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(16, 14, 16, 12);
    lay->addLayout(steps);
    lay->addWidget(instruction_);
    lay->addWidget(note_);
    lay->addWidget(view_, 1);
    lay->addLayout(bottom);

    connect(file_, &QAbstractButton::clicked, this, &Import::chooseFile);
    connect(header_, &QAbstractButton::clicked, this, &Import::backToHeader);
    connect(import_, &QAbstractButton::clicked, this, &Import::runImport);
    connect(help, &QAbstractButton::clicked, this, [] { showHelp(QStringLiteral("import")); });
    // activated comes only from the user's own choice, so the setCurrentIndex() call in openFile()
    // does not run this. Another type may lead to another header line, so the suggested one is
    // applied again.
    connect(fileTypes_, &QComboBox::activated, this, [this](int type) {
        preview_.setFileType(type);
        showHeader(preview_.suggestedHeaderRow);
    });
    connect(view_, &ImportView::headerChosen, this, &Import::showHeader);
    connect(view_, &ImportView::mappingChanged, this, &Import::updateNote);
    // Comes last because it uses the buttons, arrows and labels created above.
    setStep(0);
}

// The one place where step_ changes, which keeps the enabled buttons, the visible arrow, the
// instruction and the mapping note in line with it.
void Import::setStep(int step)
{
    step_ = step;
    const ImportStepState st = importStepState(step);
    file_->setEnabled(st.fileEnabled);
    // Another header line can be chosen while the mapping is shown: the found one may be wrong.
    header_->setEnabled(st.selectHeaderEnabled || step == 2);
    import_->setEnabled(st.importEnabled);
    for (int k = 0; k < 3; ++k)
        arrows_[size_t(k)]->setVisible(k == step);
    instruction_->setText(translate(st.instruction));
    updateNote();
}

void Import::updateNote()
{
    note_->setText(translate(preview_.mappingNote()));
}

// Back to the lines of the file, the current header line marked, to click another.
void Import::backToHeader()
{
    if (step_ != 2)
        return;
    preview_.columnCount = 0;
    preview_.rowCount = 0;
    view_->refresh();
    setStep(1);
}

// QDialog would answer Enter by clicking a default button, so the key is dropped before it gets
// there.
void Import::keyPressEvent(QKeyEvent* e)
{
    // Enter does nothing (a stray Enter must not import); Esc closes.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

void Import::chooseFile()
{
    FileDialogRequest request;
    request.caption = translate("Import BOM File");
    request.filter = QStringLiteral("CSV Files (*.csv);;BOM Files (*.bom);;All Files (*)");
    const QString path = desktop().openFileName(request);
    // An empty path means that no file was chosen; the file opened earlier and the current step
    // then stay as they are.
    if (!path.isEmpty())
        openFile(path);
}

// Does nothing while an import runs. preview_.chooseFile() has to come first: the type index, the
// problem text and the suggested header line are read from the preview after it. A file with a
// problem takes the dialog back to step 0, otherwise showHeader() picks the step.
void Import::openFile(const QString& path)
{
    if (importRunning())
        return;
    const int type = preview_.chooseFile(path);
    fileTypes_->setCurrentIndex(type);
    fileName_->setText(QFileInfo(path).completeBaseName());
    name_->setText(ImportPreview::proposedAssemblyName(path));
    const QString problem = preview_.fileProblem();
    if (!problem.isEmpty()) {
        messageBox(problem, QStringLiteral("Import"), MsgButtons::Ok, MsgIcon::Warning);
        view_->refresh();
        setStep(0);
        return;
    }
    showHeader(preview_.suggestedHeaderRow);
}

// The line becomes the header and the mapping is shown; with no line (none was found) the
// lines of the file are shown for the user to click one.
void Import::showHeader(int line)
{
    // A file without a header line whose columns were told from their cells goes straight to
    // the mapping.
    if (line < 0 && !preview_.hasInferredColumns()) {
        view_->refresh();
        setStep(1);
        return;
    }
    // The line can still be negative here, when the columns were inferred from the cells.
    preview_.selectHeader(line);
    // The scroll position counted lines of the file until now; in the mapping it would count data
    // rows, so it starts again at the first.
    view_->verticalScrollBar()->setValue(0);
    view_->refresh();
    setStep(2);
}

// Runs the import with this dialog's label and bar as the global progress receiver. That receiver
// lives on the stack, so the previous one is put back before either way out.
void Import::runImport()
{
    if (step_ != 2 || importRunning())
        return;
    view_->closeChoices();
    DialogProgress shown(status_, bar_);
    Progress& previous = progress();
    setProgress(&shown);
    loadAssemblies(assemblyList());
    // The qualifier selects the namespace function; the bare name would find this member.
    const ImportOutcome out = kestrum::runImport(preview_, name_->text());
    setProgress(&previous);
    if (!out.ran)
        return;  // refused: the dialog stays open for another name
    resultName_ = out.resultName;
    // The dialog closes as rejected even after a successful import, so a caller has to look at
    // resultName(), not at the result of exec().
    reject();
}

} // namespace kestrum
