#pragma once
// The Import BOM File dialog: choose a file (its type and header line are found in it), check
// or change the header line and the column mapping in the preview, name the assembly, import.
#include "exchange/importpreview.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace kestrum {

class PictureButton;
class ImportView;

class Import : public QDialog {
    Q_OBJECT
public:
    explicit Import(QWidget* parent = nullptr);

    // The assembly the import created; empty when none was.
    QString resultName() const { return resultName_; }
    // The step shown: 0 choose the file, 1 choose the header line, 2 map and import.
    int step() const { return step_; }
    ImportPreview& preview() { return preview_; }
    ImportView* view() const { return view_; }
    PictureButton* fileButton() const { return file_; }
    PictureButton* headerButton() const { return header_; }
    PictureButton* importButton() const { return import_; }
    // The file's name as chosen, the instruction of the step, and the arrow of a step (0 to 2).
    QLabel* fileNameLabel() const { return fileName_; }
    QLabel* instructionLabel() const { return instruction_; }
    QLabel* stepArrow(int step) const { return arrows_[size_t(step)]; }
    QComboBox* fileTypes() const { return fileTypes_; }
    QLineEdit* assemblyName() const { return name_; }
    QProgressBar* progressBar() const { return bar_; }

    // Opens a file as choosing it with the File button does.
    void openFile(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void chooseFile();
    void backToHeader();
    void setStep(int step);
    void showHeader(int line);
    void updateNote();
    void runImport();

    ImportPreview preview_;
    ImportView* view_;
    PictureButton* file_;
    PictureButton* header_;
    PictureButton* import_;
    std::array<QLabel*, 3> arrows_{};
    QComboBox* fileTypes_;
    QLabel* fileName_;
    QLineEdit* name_;
    QLabel* instruction_;
    QLabel* note_;
    QLabel* status_;
    QProgressBar* bar_;
    int step_ = 0;
    QString resultName_;
};


} // namespace kestrum
