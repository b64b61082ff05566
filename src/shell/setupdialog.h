#pragma once
// The Setup dialog: company details, currency, document prefixes, the part search service and
// its key, the user name and language, and the data location. OK stores every value and
// closes; locationChanged() tells the main window to open the newly chosen data set.
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace kestrum {

class PictureButton;
struct SetupValues;

class SetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit SetupDialog(QWidget* parent = nullptr);
    bool locationChanged() const { return locationChanged_; }

    QLineEdit* edit(int id) const;
    QComboBox* combo(int id) const;
    PictureButton* button(int id) const;

private:
    void onCommand(int id);
    void onOk();
    void chooseFolder();
    void chooseSharedFiles();
    void fill(const SetupValues& v);
    SetupValues values() const;

    bool locationChanged_ = false;
};

} // namespace kestrum
