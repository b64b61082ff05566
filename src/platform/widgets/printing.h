#pragma once
// The print seam: where a printout goes. The desktop program previews the document and prints
// it through the print dialog (a printer, or a PDF file chosen there); the command-line tool and
// the tests write a PDF file directly. A printout is drawn by a callback that may run more than
// once (the preview repaints), so it must only read.
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace kestrum {

class Printing {
public:
    virtual ~Printing() = default;
    // Runs one printout named documentName; draw gets a printer ready for its first page and
    // says whether it could draw on it. Wide documents ask for landscape paper.
    // False when the user cancelled or no printer could be had: nothing was printed.
    virtual bool print(QWidget* parent, const QString& documentName, const std::function<bool(QPrinter&)>& draw,
                       bool landscape = false) = 0;
};

// Preview first, then the print dialog (which can also save a PDF file).
class DialogPrinting : public Printing {
public:
    bool print(QWidget* parent, const QString& documentName, const std::function<bool(QPrinter&)>& draw,
               bool landscape = false) override;
};

// Straight to a PDF file, no dialog.
class PdfPrinting : public Printing {
public:
    explicit PdfPrinting(QString fileName) : fileName_(std::move(fileName)) {}
    bool print(QWidget* parent, const QString& documentName, const std::function<bool(QPrinter&)>& draw,
               bool landscape = false) override;
    QString fileName() const { return fileName_; }

private:
    QString fileName_;
};

// The printing in use (a DialogPrinting unless one was installed).
Printing& printing();
// Installs another; nullptr restores the dialog. Returns the one it replaces (nullptr for the default).
Printing* setPrinting(Printing* p);

// Keeps a printing installed for a scope.
class PrintingGuard {
public:
    explicit PrintingGuard(Printing* p) : previous_(setPrinting(p)) {}
    ~PrintingGuard() { setPrinting(previous_); }
    PrintingGuard(const PrintingGuard&) = delete;
    PrintingGuard& operator=(const PrintingGuard&) = delete;

private:
    Printing* previous_;
};

} // namespace kestrum
