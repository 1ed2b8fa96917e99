#include "historystore.h"
#include "pickhistory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Store : public ::testing::Test
{
protected:
    QByteArray stored() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void store(const QByteArray &bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("data/history.json"));
};

// Written and read back, every colour is the same at 16 bits, and colours
// beyond 0..1 survive.
TEST_F(Store, RoundTripsAtFullPrecision)
{
    const QList<QColor> colors{QColor::fromRgba64(0x1234, 0xfffe, 0x0001), QColor(0x52, 0xff, 0xb1),
                               QColor::fromRgbF(1.5f, -0.25f, 0.5f), QColor(Qt::black)};
    const auto read = HistoryStore::colorsOf(HistoryStore::text(colors));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), colors.size());
    for (qsizetype k = 0; k < colors.size(); ++k) {
        float a[3], b[3];
        colors[k].getRgbF(&a[0], &a[1], &a[2]);
        (*read)[k].getRgbF(&b[0], &b[1], &b[2]);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(a[c], b[c]) << k;
    }
}

TEST_F(Store, OtherTextsAreNoHistory)
{
    for (const char *text : {"", "[]", "{\"format\": \"quillet-gradient\", \"version\": 1, \"colors\": []}",
                             "{\"format\": \"quillet-history\", \"version\": 2, \"colors\": []}",
                             "{\"format\": \"quillet-history\", \"version\": 1, \"colors\": [[1, 2]]}",
                             "{\"format\": \"quillet-history\", \"version\": 1, \"colors\": [[1e9, 0, 0]]}"})
        EXPECT_FALSE(HistoryStore::colorsOf(text)) << text;
    EXPECT_TRUE(HistoryStore::colorsOf("{\"format\": \"quillet-history\", \"version\": 1, \"colors\": []}"));
}

// Each change is written within WriteDelay, however many come; the rest at
// the end. A second store reads what the first wrote.
TEST_F(Store, WritesSoonAfterAChangeAndAtTheEnd)
{
    {
        PickHistory history;
        HistoryStore writer(history, path);
        writer.load();
        EXPECT_TRUE(history.colors().isEmpty()) << "no file yet: an empty history";
        history.add(Qt::red);
        history.add(Qt::blue);
        EXPECT_TRUE(stored().isEmpty()) << "not at once";
        QTest::qWait(HistoryStore::WriteDelay + 300);
        EXPECT_EQ(HistoryStore::colorsOf(stored()), QList<QColor>({QColor(Qt::blue), QColor(Qt::red)}));
        history.add(Qt::green);
    }
    EXPECT_EQ(HistoryStore::colorsOf(stored())->size(), 3) << "the rest at the end";
    PickHistory history;
    HistoryStore reader(history, path);
    reader.load();
    EXPECT_EQ(history.colors(), QList<QColor>({QColor(Qt::green), QColor(Qt::blue), QColor(Qt::red)}));
    EXPECT_EQ(HistoryStore::colorsOf(stored())->size(), 3) << "reading writes nothing";
}

TEST_F(Store, AFileThatDoesNotReadIsPassedOverWithOneLine)
{
    QDir().mkpath(folder.filePath(QStringLiteral("data")));
    store("{\"format\": \"quillet-history\", \"colors\": [[");
    PickHistory history;
    HistoryStore reader(history, path);
    ::testing::internal::CaptureStderr();
    reader.load();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(history.colors().isEmpty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("does not read"), std::string::npos) << err;
}

} // namespace
