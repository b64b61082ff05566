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
const QStringList kCurrencies = {QStringLiteral("AUD"), QStringLiteral("CAD"), QStringLiteral("CNY"),
                                 QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("JPY"),
                                 QStringLiteral("USD")};

QLabel* label(QWidget* parent, int id, const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::number(id));
    return l;
}

QLineEdit* lineEdit(QWidget* parent, int id)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setMinimumWidth(180);
    return e;
}

QComboBox* comboBox(QWidget* parent, int id)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::number(id));
    return c;
}

void selectText(QComboBox* c, const QString& text)
{
    const int i = c->findText(text, Qt::MatchFixedString);
    if (i >= 0)
        c->setCurrentIndex(i);
}
} // namespace

SetupDialog::SetupDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("159"));
    setWindowTitle(QStringLiteral("Setup"));
    dialogColours(this);
    setFont(segoeFont(10, false));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    int row = 0;
    auto addRow = [&](int col, int labelId, const char* text, QWidget* field) {
        grid->addWidget(label(this, labelId, text), row, col * 2);
        grid->addWidget(field, row, col * 2 + 1);
    };
    addRow(0, 1042, "User", lineEdit(this, 1043));
    addRow(1, 1086, "Language", comboBox(this, 1044)); ++row;
    addRow(0, 1036, "Company", lineEdit(this, 1037));
    addRow(1, 1060, "Currency", comboBox(this, 1030)); ++row;
    addRow(0, 1050, "Address", lineEdit(this, 1051));
    addRow(1, 1039, "Build Order Prefix", lineEdit(this, 1041)); ++row;
    addRow(0, 1056, "Country", lineEdit(this, 1057));
    addRow(1, 1038, "PO Prefix", lineEdit(this, 1040)); ++row;
    addRow(0, 1052, "Phone", lineEdit(this, 1053));
    addRow(1, 1058, "Customer Order Prefix", lineEdit(this, 1059)); ++row;
    addRow(0, 1054, "FAX", lineEdit(this, 1055)); ++row;

    // The data location, and where a database on a server keeps its attached documents and
    // pictures: a folder every workstation reaches (a network share); unused for a file.
    auto* folders = new QGridLayout;
    folders->setHorizontalSpacing(12);
    folders->addWidget(label(this, 1049, "Database"), 0, 0);
    folders->addWidget(lineEdit(this, 1045), 0, 1);
    auto* folderButton = new PictureButton(7891, QStringLiteral("Database"), this);
    folderButton->setFixedSize(120, 40);
    folders->addWidget(folderButton, 0, 2);
    folders->addWidget(label(this, 1090, "Shared Files Location"), 1, 0);
    auto* shared = lineEdit(this, 1091);
    shared->setPlaceholderText(translate("The documents folder"));
    shared->setToolTip(translate("Attached documents and pictures of a database on a server"));
    folders->addWidget(shared, 1, 1);
    auto* sharedButton = new PictureButton(7892, QStringLiteral("Folder"), this);
    sharedButton->setFixedSize(120, 40);
    folders->addWidget(sharedButton, 1, 2);
    folders->setColumnStretch(1, 1);

    auto* search = new QGroupBox(QStringLiteral("Search"), this);
    search->setObjectName(QStringLiteral("1047"));
    auto* sl = new QGridLayout(search);
    sl->setHorizontalSpacing(12);
    sl->addWidget(label(search, 1083, "Provider"), 0, 0);
    auto* provider = comboBox(search, 1046);
    provider->addItems({QStringLiteral("Newark"), QStringLiteral("Octopart")});
    sl->addWidget(provider, 0, 1);
    sl->addWidget(label(search, 1082, "API Key"), 0, 2);
    auto* key = lineEdit(search, 1048);
    key->setEchoMode(QLineEdit::Password);
    auto* reveal = key->addAction(QIcon(art::cellPixmap(art::RevealEye, 0, QSize(24, 24), 2.0)),
                                  QLineEdit::TrailingPosition);
    reveal->setObjectName(QStringLiteral("revealKey"));
    reveal->setCheckable(true);
    reveal->setToolTip(translate("Show Key"));
    connect(reveal, &QAction::toggled, key, [key](bool on) {
        key->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    sl->addWidget(key, 0, 3);
    sl->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    auto* help = new PictureButton(9, QStringLiteral("Help"), this);
    help->setFixedSize(48, 48);
    buttons->addWidget(help);
    buttons->addStretch(1);
    for (int id : {1, 2}) {
        auto* b = new PictureButton(id, id == 1 ? QStringLiteral("OK") : QStringLiteral("CANCEL"), this);
        b->setFixedSize(48, 48);
        buttons->addWidget(b);
    }

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 18, 20, 14);
    lay->setSpacing(12);
    lay->addLayout(grid);
    lay->addLayout(folders);
    lay->addWidget(search);
    lay->addLayout(buttons);

    for (int lang = 0; lang < kLanguageCount; ++lang)
        combo(1044)->addItem(languageDisplayName(lang));
    combo(1030)->addItems(kCurrencies);
    translateDialog(this, {1036, 1038, 1039, 1050, 1056, 1052, 1054, 1042, 1049, 1082, 1086, 1083, 1058, 1047, 1060});
    for (auto* b : findChildren<PictureButton*>())
        connect(b, &PictureButton::command, this, &SetupDialog::onCommand);
    connect(provider, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        edit(1048)->setText(storedApiKey(text));
    });
    fill(loadSetupValues());
}

QLineEdit* SetupDialog::edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }
QComboBox* SetupDialog::combo(int id) const { return findChild<QComboBox*>(QString::number(id)); }
PictureButton* SetupDialog::button(int id) const { return findChild<PictureButton*>(QString::number(id)); }

void SetupDialog::fill(const SetupValues& v)
{
    edit(1037)->setText(v.company);
    edit(1051)->setText(v.address);
    edit(1053)->setText(v.phone);
    edit(1055)->setText(v.fax);
    edit(1057)->setText(v.country);
    selectText(combo(1030), v.currency);
    edit(1040)->setText(v.poPrefix);
    edit(1041)->setText(v.orderPrefix);
    edit(1059)->setText(v.coPrefix);
    combo(1044)->setCurrentIndex(v.language >= 0 && v.language < kLanguageCount ? v.language : 0);
    edit(1045)->setText(v.dataFolder);
    edit(1091)->setText(QDir::toNativeSeparators(v.sharedFiles));
    edit(1043)->setText(v.user);
    {
        const QSignalBlocker quiet(combo(1046));
        selectText(combo(1046), v.provider);
    }
    edit(1048)->setText(v.apiKey);
}

SetupValues SetupDialog::values() const
{
    SetupValues v;
    v.user = edit(1043)->text();
    v.language = combo(1044)->currentIndex() >= 0 ? combo(1044)->currentIndex() : 0;
    v.company = edit(1037)->text();
    v.address = edit(1051)->text();
    v.country = edit(1057)->text();
    v.phone = edit(1053)->text();
    v.fax = edit(1055)->text();
    v.currency = combo(1030)->currentText();
    v.orderPrefix = edit(1041)->text();
    v.poPrefix = edit(1040)->text();
    v.coPrefix = edit(1059)->text();
    v.dataFolder = edit(1045)->text();
    v.sharedFiles = edit(1091)->text();
    v.provider = combo(1046)->currentText();
    v.apiKey = edit(1048)->text();
    return v;
}

void SetupDialog::onCommand(int id)
{
    switch (id) {
    case 1: onOk(); break;
    case 2: reject(); break;
    case 7891: chooseFolder(); break;
    case 7892: chooseSharedFiles(); break;
    case 9: showHelp(QStringLiteral("setup")); break;
    default: break;
    }
}

void SetupDialog::chooseFolder()
{
    const QString folder = desktop().chooseFolder(translate("Select Data Base Location"), edit(1045)->text());
    if (!folder.isEmpty())
        edit(1045)->setText(folder);
}

void SetupDialog::chooseSharedFiles()
{
    const QString folder = desktop().chooseFolder(translate("Shared Files Location"), edit(1091)->text());
    if (!folder.isEmpty())
        edit(1091)->setText(QDir::toNativeSeparators(folder));
}

void SetupDialog::onOk()
{
    locationChanged_ = storeSetupValues(values());
    accept();
}

} // namespace kestrum
