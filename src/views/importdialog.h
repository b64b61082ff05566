#pragma once
// The Import BOM File dialog: choose a file (its type and header line are found in it), check
// or change the header line and the column mapping in the preview, name the assembly, import.
#include "exchange/importpreview.h"

#include <QDialog>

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
    PictureButton* button(int id) const;
    QLabel* label(int id) const;
    QComboBox* fileTypes() const { return fileTypes_; }
    QLineEdit* assemblyName() const { return name_; }
    QProgressBar* progressBar() const { return bar_; }

    // Opens a file as choosing it with the File button does.
    void openFile(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void onCommand(int id);
    void chooseFile();
    void setStep(int step);
    void showHeader(int line);
    void updateNote();
    void runImport();

    ImportPreview preview_;
    ImportView* view_;
    QComboBox* fileTypes_;
    QLineEdit* name_;
    QLabel* note_;
    QProgressBar* bar_;
    int step_ = 0;
    QString resultName_;
};


} // namespace kestrum
