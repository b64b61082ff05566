// The desktop's file chooser: the name typed into it is the file chosen, double quotes and all,
// and a typed list of quoted names still chooses each of them.
#include "platform/widgets/qtplatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrum {
namespace {

// Types the text into the file name field of the chooser once it shows and presses Enter. A
// chooser still open a moment later (it did not take the name, and may be showing a box) is closed.
void typeIntoChooser(const QString& text)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, text] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* chooser = qobject_cast<QFileDialog*>(w);
            auto* name = chooser && chooser->isVisible() ? chooser->findChild<QLineEdit*>(u"fileNameEdit"_s) : nullptr;
            if (!name)
                continue;
            poll->deleteLater();
            poll->stop();
            name->setFocus();
            name->setText(text);
            // Tied to this chooser: it goes with the chooser, and never closes a later one.
            QTimer::singleShot(1000, chooser, [chooser] {
                for (QWidget* left : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(left); box && box->isVisible())
                        box->reject();
                if (chooser->isVisible())
                    chooser->reject();
            });
            // Set before Enter: a name the chooser refuses opens a box inside this key press.
            QTest::keyClick(name, Qt::Key_Return);
            return;
        }
    });
    poll->start();
}

TEST(FileChooser, TheNameTypedIsTheFileChosenDoubleQuotesIncluded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : {u"plain.pdf"_s, u"other.pdf"_s, u"spec \"rev B\".pdf"_s, u"\"quoted\".pdf"_s, u"a\"b.pdf"_s}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    const struct {
        QString typed;
        QStringList chosen;
        bool several;  // only where several files may be chosen
    } cases[] = {
        {u"plain.pdf"_s, {u"plain.pdf"_s}, false},
        {u"spec \"rev B\".pdf"_s, {u"spec \"rev B\".pdf"_s}, false},
        {u"\"quoted\".pdf"_s, {u"\"quoted\".pdf"_s}, false},
        {u"a\"b.pdf"_s, {u"a\"b.pdf"_s}, false},
        {dir.filePath(u"a\"b.pdf"_s), {u"a\"b.pdf"_s}, false},
        {u"a\"c.pdf"_s, {}, false},  // no such file
        {u"\"plain.pdf\" \"other.pdf\""_s, {u"plain.pdf"_s, u"other.pdf"_s}, true},
    };
    QtDesktop desktop;
    FileDialogRequest request;
    request.caption = u"File Select"_s;
    request.initialName = dir.path();
    request.filter = u"All Files (*)"_s;
    for (const auto& c : cases) {
        QStringList expected;
        for (const QString& name : c.chosen)
            expected << dir.filePath(name);
        typeIntoChooser(c.typed);
        EXPECT_EQ(desktop.openFileNames(request), expected) << c.typed.toStdString();
        if (c.several)
            continue;
        typeIntoChooser(c.typed);
        EXPECT_EQ(desktop.openFileName(request), expected.value(0)) << c.typed.toStdString();
    }
}

} // namespace
} // namespace kestrum
