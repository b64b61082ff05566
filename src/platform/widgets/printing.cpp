/*
 * Prints a document by running the caller's draw function on a QPrinter, either through a preview
 * dialog or straight into a PDF file. Both ways share the same page setup, made before any
 * drawing. printing() picks the installed implementation, or the dialog one when none is set.
 */
#include "platform/widgets/printing.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace kestrum {

namespace {
Printing* installed = nullptr;

// Every document positions itself from the paper's corner, with its own margins.
void prepare(QPrinter& printer, const QString& documentName, bool landscape)
{
    printer.setDocName(documentName);
    printer.setFullPage(true);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}
} // namespace

bool DialogPrinting::print(QWidget* parent, const QString& documentName, const std::function<bool(QPrinter&)>& draw, bool landscape)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, documentName, landscape);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(documentName);
    bool drawn = false;
    // The preview asks for its pages to show them and again to print them, so draw must be
    // repeatable; drawn keeps the result of the last run.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* p) {
        drawn = draw(*p);
    });
    // The preview's own Print button opens the print dialog (printer or PDF file).
    return preview.exec() == QDialog::Accepted && drawn;
}

bool PdfPrinting::print(QWidget*, const QString& documentName, const std::function<bool(QPrinter&)>& draw, bool landscape)
{
    if (fileName_.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, documentName, landscape);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName_);
    // A printer in its error state means failure even when draw reports success.
    return draw(printer) && printer.printerState() != QPrinter::Error;
}

Printing& printing()
{
    static DialogPrinting dialog;
    return installed ? *installed : dialog;
}

Printing* setPrinting(Printing* p)
{
    // Handed back so that the caller can reinstall it later; nullptr stands for the dialog
    // default.
    Printing* previous = installed;
    installed = p;
    return previous;
}

} // namespace kestrum
