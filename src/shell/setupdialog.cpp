/*
 * Builds the Setup form and moves settings between its controls and the setup store. The
 * constructor creates the controls, fills the combo boxes, makes the connections and then calls
 * fill() with what loadSetupValues() returns. From then on the edits live in the controls: the
 * folder buttons and the provider choice just change field texts. OK gathers them through
 * values(), passes them to storeSetupValues() and keeps its answer for locationChanged(); Cancel
 * closes without that step.
 */
#include "shell/setupdialog.h"

#include "platform/desktop.h"
#include "platform/language.h"
#include "shell/artwork.h"
#include "shell/drawing.h"
#include "shell/helpkey.h"
#include "shell/picturebutton.h"
#include "shell/setupstore.h"

#include <QDir>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrum {

namespace {
// The currency is stored as this text and not as an index, so an entry can be moved without
// changing what a stored value means.
const QStringList kCurrencies = {QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("CNY"),
                                 QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("JPY"),
                                 QStringLiteral("USD")};

// With translated false the text is shown as given, decoded as UTF-8, with no lookup in the
// current language.
QLabel* label(QWidget* parent, const char* name, const char* text, bool translated = true)
{
    auto* l = new QLabel(translated ? translate(text) : QString::fromUtf8(text), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(180);
    return e;
}

QComboBox* comboBox(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

PictureButton* drawnButton(QWidget* parent, PictureButton::Picture picture, const char* name, const QString& label, QSize size)
{
    auto* b = new PictureButton(picture, label, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(size);
    return b;
}

void selectText(QComboBox* c, const QString& text)
{
    // MatchFixedString compares the whole text but ignores case, so a stored "usd" selects USD. A
    // text that is not in the list gives -1 and leaves the selection alone.
    const int i = c->findText(text, Qt::MatchFixedString);
    if (i >= 0)
        c->setCurrentIndex(i);
}
} // namespace

SetupDialog::SetupDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("setupDialog"));
    setHelpTopic(this, "setup");
    setWindowTitle(translate("Setup"));
    dialogColours(this);
    setFont(segoeFont(10, false));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    int row = 0;
    // A form column takes two grid columns, label then field: col 1 goes to grid columns 2 and 3.
    // The lambda sees row by reference, so both halves of a line must be added before its ++row.
    auto addRow = [&](int col, QLabel* label, QWidget* field) {
        grid->addWidget(label, row, col * 2);
        grid->addWidget(field, row, col * 2 + 1);
    };
    addRow(0, label(this, "userLabel", "User"), user_ = lineEdit(this, "userEdit"));
    addRow(1, label(this, "languageLabel", "Language"), language_ = comboBox(this, "languageCombo")); ++row;
    addRow(0, label(this, "companyLabel", "Company"), company_ = lineEdit(this, "companyEdit"));
    addRow(1, label(this, "currencyLabel", "Currency"), currency_ = comboBox(this, "currencyCombo")); ++row;
    addRow(0, label(this, "addressLabel", "Address"), address_ = lineEdit(this, "addressEdit"));
    addRow(1, label(this, "orderPrefixLabel", "Build Order Prefix"), orderPrefix_ = lineEdit(this, "orderPrefixEdit")); ++row;
    addRow(0, label(this, "countryLabel", "Country"), country_ = lineEdit(this, "countryEdit"));
    addRow(1, label(this, "poPrefixLabel", "PO Prefix"), poPrefix_ = lineEdit(this, "poPrefixEdit")); ++row;
    addRow(0, label(this, "phoneLabel", "Phone"), phone_ = lineEdit(this, "phoneEdit"));
    addRow(1, label(this, "coPrefixLabel", "Customer Order Prefix"), coPrefix_ = lineEdit(this, "coPrefixEdit")); ++row;
    addRow(0, label(this, "faxLabel", "FAX"), fax_ = lineEdit(this, "faxEdit")); ++row;

    // The data location, and where a database on a server keeps its attached documents and
    // pictures: a folder every workstation reaches (a network share); unused for a file.
    auto* folders = new QGridLayout;
    folders->setHorizontalSpacing(12);
    folders->addWidget(label(this, "databaseLabel", "Database"), 0, 0);
    folders->addWidget(database_ = lineEdit(this, "databaseEdit"), 0, 1);
    auto* folderButton = drawnButton(this, PictureButton::Text, "databaseButton", QStringLiteral("Database"), {120, 40});
    folders->addWidget(folderButton, 0, 2);
    folders->addWidget(label(this, "sharedFilesLabel", "Shared Files Location", false), 1, 0);
    sharedFiles_ = lineEdit(this, "sharedFilesEdit");
    sharedFiles_->setPlaceholderText(translate("The documents folder"));
    sharedFiles_->setToolTip(translate("Attached documents and pictures of a database on a server"));
    folders->addWidget(sharedFiles_, 1, 1);
    auto* sharedButton = drawnButton(this, PictureButton::Text, "sharedFilesButton", QStringLiteral("Folder"), {120, 40});
    folders->addWidget(sharedButton, 1, 2);
    folders->setColumnStretch(1, 1);

    auto* search = new QGroupBox(translate("Search"), this);
    search->setObjectName(QStringLiteral("searchGroup"));
    auto* sl = new QGridLayout(search);
    sl->setHorizontalSpacing(12);
    sl->addWidget(label(search, "providerLabel", "Provider"), 0, 0);
    provider_ = comboBox(search, "providerCombo");
    // These texts must be the ones searchProvider() returns: fill() selects the entry by them, and
    // storedApiKey() and storeSetupValues() choose the key setting by them.
    provider_->addItems({QStringLiteral("Newark"), QStringLiteral("Octopart")});
    sl->addWidget(provider_, 0, 1);
    sl->addWidget(label(search, "apiKeyLabel", "API Key"), 0, 2);
    apiKey_ = lineEdit(search, "apiKeyEdit");
    apiKey_->setEchoMode(QLineEdit::Password);
    auto* reveal = apiKey_->addAction(QIcon(art::cellPixmap(art::RevealEye, 0, QSize(24, 24), 2.0)),
                                      QLineEdit::TrailingPosition);
    reveal->setObjectName(QStringLiteral("revealKey"));
    reveal->setCheckable(true);
    reveal->setToolTip(translate("Show Key"));
    // The lambda holds its own copy of the field pointer, and apiKey_ as context object ends the
    // connection when the field is destroyed.
    connect(reveal, &QAction::toggled, apiKey_, [key = apiKey_](bool on) {
        key->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    sl->addWidget(apiKey_, 0, 3);
    sl->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    auto* help = drawnButton(this, PictureButton::Help, "helpButton", QStringLiteral("Help"), {48, 48});
    buttons->addWidget(help);
    buttons->addStretch(1);
    auto* ok = drawnButton(this, PictureButton::Ok, "okButton", QStringLiteral("OK"), {48, 48});
    auto* cancel = drawnButton(this, PictureButton::Cancel, "cancelButton", QStringLiteral("CANCEL"), {48, 48});
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    // The nested layouts were created without a parent and get their owner when they are added
    // here; the widgets in them already have theirs.
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 18, 20, 14);
    lay->setSpacing(12);
    lay->addLayout(grid);
    lay->addLayout(folders);
    lay->addWidget(search);
    lay->addLayout(buttons);

    // The position in the list is the language number that fill() and values() use, so the entries
    // must be added in index order with nothing else between them.
    for (int lang = 0; lang < kLanguageCount; ++lang)
        language_->addItem(languageDisplayName(lang));
    currency_->addItems(kCurrencies);
    connect(ok, &PictureButton::clicked, this, &SetupDialog::onOk);
    connect(cancel, &PictureButton::clicked, this, &SetupDialog::reject);
    connect(folderButton, &PictureButton::clicked, this, &SetupDialog::chooseFolder);
    connect(sharedButton, &PictureButton::clicked, this, &SetupDialog::chooseSharedFiles);
    connect(help, &PictureButton::clicked, this, [] { showHelp(QStringLiteral("setup")); });
    // Another provider brings up its own stored key. The form has one key field for both, so a key
    // typed for the previous provider and not yet stored is replaced.
    connect(provider_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        apiKey_->setText(storedApiKey(text));
    });
    // This comes last because fill() selects entries by text or index and needs the combo boxes
    // populated.
    fill(loadSetupValues());
}

// findChild() searches the whole tree below the dialog, so the controls inside the Search group
// are found too. An unknown name, or the name of a control of another type, gives a null pointer.
QLineEdit* SetupDialog::edit(const QString& name) const { return findChild<QLineEdit*>(name); }
QComboBox* SetupDialog::combo(const QString& name) const { return findChild<QComboBox*>(name); }
PictureButton* SetupDialog::button(const QString& name) const { return findChild<PictureButton*>(name); }

void SetupDialog::fill(const SetupValues& v)
{
    company_->setText(v.company);
    address_->setText(v.address);
    phone_->setText(v.phone);
    fax_->setText(v.fax);
    country_->setText(v.country);
    selectText(currency_, v.currency);
    poPrefix_->setText(v.poPrefix);
    orderPrefix_->setText(v.orderPrefix);
    coPrefix_->setText(v.coPrefix);
    // A number outside the list, such as -1 or kLanguageCount itself, falls back to entry 0.
    language_->setCurrentIndex(v.language >= 0 && v.language < kLanguageCount ? v.language : 0);
    database_->setText(v.dataFolder);
    // Shown with the platform's separators; storeSetupValues() turns them back before it compares
    // and stores the folder.
    sharedFiles_->setText(QDir::toNativeSeparators(v.sharedFiles));
    user_->setText(v.user);
    {
        // Selecting the provider would otherwise emit currentTextChanged and fetch a key from the
        // store. The key shown is to come from the same SetupValues as the provider.
        const QSignalBlocker quiet(provider_);
        selectText(provider_, v.provider);
    }
    apiKey_->setText(v.apiKey);
}

// Texts are handed on as typed; trimming the locations, converting separators and deciding what
// the folder text stands for are left to storeSetupValues().
SetupValues SetupDialog::values() const
{
    SetupValues v;
    v.user = user_->text();
    // currentIndex() is -1 when nothing is selected, which is passed on as language 0.
    v.language = language_->currentIndex() >= 0 ? language_->currentIndex() : 0;
    v.company = company_->text();
    v.address = address_->text();
    v.country = country_->text();
    v.phone = phone_->text();
    v.fax = fax_->text();
    v.currency = currency_->currentText();
    v.orderPrefix = orderPrefix_->text();
    v.poPrefix = poPrefix_->text();
    v.coPrefix = coPrefix_->text();
    v.dataFolder = database_->text();
    v.sharedFiles = sharedFiles_->text();
    v.provider = provider_->currentText();
    v.apiKey = apiKey_->text();
    return v;
}

void SetupDialog::chooseFolder()
{
    const QString folder = desktop().chooseFolder(translate("Select Data Base Location"), database_->text());
    // An empty result leaves the field as it was. A chosen folder goes into the field alone and is
    // stored when OK is pressed.
    if (!folder.isEmpty())
        database_->setText(folder);
}

void SetupDialog::chooseSharedFiles()
{
    const QString folder = desktop().chooseFolder(translate("Shared Files Location"), sharedFiles_->text());
    // Converted as in fill(), so a path looks the same whether it was loaded or chosen.
    if (!folder.isEmpty())
        sharedFiles_->setText(QDir::toNativeSeparators(folder));
}

void SetupDialog::onOk()
{
    // The result must be in place before accept(), which ends the dialog and lets the caller ask
    // locationChanged(). It is true when a new data location was stored, or when the shared folder
    // changed while a server database is in use. The store can show a message box, which then
    // appears while this dialog is still open.
    locationChanged_ = storeSetupValues(values());
    accept();
}

} // namespace kestrum
