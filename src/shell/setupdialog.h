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

    // The controls by object name ("companyEdit", "currencyCombo", "okButton" ...).
    QLineEdit* edit(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    PictureButton* button(const QString& name) const;

private:
    void onOk();
    void chooseFolder();
    void chooseSharedFiles();
    void fill(const SetupValues& v);
    SetupValues values() const;

    QLineEdit* user_;
    QComboBox* language_;
    QLineEdit* company_;
    QComboBox* currency_;
    QLineEdit* address_;
    QLineEdit* orderPrefix_;
    QLineEdit* country_;
    QLineEdit* poPrefix_;
    QLineEdit* phone_;
    QLineEdit* coPrefix_;
    QLineEdit* fax_;
    QLineEdit* database_;
    QLineEdit* sharedFiles_;
    QComboBox* provider_;
    QLineEdit* apiKey_;
    bool locationChanged_ = false;
};

} // namespace kestrum
