// Attached files take numbers from the FILEID counter; a number must never be handed out twice,
// since the copy replaces a file of the same name that another record may list.
#include "support/testenv.h"

#include "data/attachments.h"
#include "data/settings.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace kestrum;
using namespace Qt::StringLiterals;
using kestrum::test::DataStoreTest;

namespace {

class AttachmentsTest : public DataStoreTest {
protected:
    QString write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
        return path;
    }
    QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    QString source() { return write(tmp.path() + u"/notes.pdf"_s, "new"); }
    QString stored(qint64 id) { return appData().documentsFolder() + u"/notes&&%1.pdf"_s.arg(id, 6, 10, QLatin1Char('0')); }
};

TEST_F(AttachmentsTest, NumbersCountUpFromTheStoredCounter)
{
    EXPECT_EQ(addAttachment(source()), u"notes&&000000.pdf"_s);
    EXPECT_EQ(addAttachment(source()), u"notes&&000001.pdf"_s);
    EXPECT_EQ(getGlobalParam(u"FILEID"_s), u"2"_s);
    EXPECT_EQ(read(stored(1)), "new");
}

TEST_F(AttachmentsTest, AnUnreadCounterCopiesNothing)
{
    ASSERT_TRUE(QDir().mkpath(appData().documentsFolder()));
    write(stored(0), "earlier");
    sql(u"Drop Table GlobalParam"_s);
    EXPECT_EQ(addAttachment(source()), QString());
    EXPECT_EQ(read(stored(0)), "earlier");
    EXPECT_TRUE(prompts.texts().contains(u"The file %1 could not be copied into the Data folder."_s.arg(source())))
        << prompts.texts().join(u'|').toStdString();
}

TEST_F(AttachmentsTest, ACounterThatCannotAdvanceCopiesNothing)
{
    SKIP_ON_SERVER("the refusing trigger is written for the file engine");
    EXPECT_EQ(addAttachment(source()), u"notes&&000000.pdf"_s);
    sql(u"Create Trigger refuse before update on GlobalParam begin select raise(abort, 'refused'); end"_s);
    // Number 1 could be read but not used up: the next file would get it again.
    EXPECT_EQ(addAttachment(source()), QString());
    EXPECT_FALSE(QFile::exists(stored(1)));
    EXPECT_EQ(read(stored(0)), "new");
}

// A name holding the list separator is stored without it, so the list reads back the one name;
// one holding double quotes keeps them. The copy is a new file under the umask, also when the
// chosen file is a link.
TEST_F(AttachmentsTest, CopiesAreListedWholeAndTakeANewFilesMode)
{
    const QString chosen = write(tmp.path() + u"/spec;rev B.pdf"_s, "spec");
    const QString quoted = write(tmp.path() + u"/spec \"rev B\".pdf"_s, "spec");
    const QString link = tmp.path() + u"/link.pdf"_s;
    ASSERT_TRUE(QFile::link(chosen, link));
    const mode_t previous = ::umask(022);
    const QString name = addAttachment(chosen);
    const QString withQuotes = addAttachment(quoted);
    const QString linked = addAttachment(link);
    ::umask(previous);
    EXPECT_EQ(name, u"spec_rev B&&000000.pdf"_s);
    EXPECT_EQ(withQuotes, u"spec \"rev B\"&&000001.pdf"_s);
    EXPECT_EQ(splitAttachments(joinAttachments({name, withQuotes, linked})), (QStringList{name, withQuotes, linked}));
    for (const QString& stored : {name, withQuotes, linked}) {
        EXPECT_EQ(read(attachmentPath(stored)), "spec");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(attachmentPath(stored)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u) << stored.toStdString();
    }
    // A list written before keeps reading as it did.
    EXPECT_EQ(splitAttachments(u"a&&000001.pdf;b&&000002.txt;"_s), (QStringList{u"a&&000001.pdf"_s, u"b&&000002.txt"_s}));
}

} // namespace
