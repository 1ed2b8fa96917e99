#include "app/historystore.h"
#include "app/pickhistory.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <limits>
#include <memory>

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
    const auto read = quillet::HistoryStore::colorsOf(quillet::HistoryStore::text(colors));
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
        EXPECT_FALSE(quillet::HistoryStore::colorsOf(text)) << text;
    EXPECT_TRUE(quillet::HistoryStore::colorsOf("{\"format\": \"quillet-history\", \"version\": 1, \"colors\": []}"));
}

// Each change is written within WriteDelay, however many come; the rest at
// the end. A second store reads what the first wrote.
TEST_F(Store, WritesSoonAfterAChangeAndAtTheEnd)
{
    {
        quillet::PickHistory history;
        quillet::HistoryStore writer(history, path);
        writer.load();
        EXPECT_TRUE(history.colors().isEmpty()) << "no file yet: an empty history";
        history.add(Qt::red);
        history.add(Qt::blue);
        EXPECT_TRUE(stored().isEmpty()) << "not at once";
        const QList<QColor> written{QColor(Qt::blue), QColor(Qt::red)};
        EXPECT_TRUE(QTest::qWaitFor([&] { return quillet::HistoryStore::colorsOf(stored()) == written; },
                                    quillet::HistoryStore::WriteDelay + 2000))
            << "written within the delay";
        history.add(Qt::green);
    }
    EXPECT_EQ(quillet::HistoryStore::colorsOf(stored())->size(), 3) << "the rest at the end";
    quillet::PickHistory history;
    quillet::HistoryStore reader(history, path);
    reader.load();
    EXPECT_EQ(history.colors(), QList<QColor>({QColor(Qt::green), QColor(Qt::blue), QColor(Qt::red)}));
    EXPECT_EQ(quillet::HistoryStore::colorsOf(stored())->size(), 3) << "reading writes nothing";
}

TEST_F(Store, AFileThatDoesNotReadIsPassedOverWithOneLine)
{
    QDir().mkpath(folder.filePath(QStringLiteral("data")));
    store("{\"format\": \"quillet-history\", \"colors\": [[");
    quillet::PickHistory history;
    quillet::HistoryStore reader(history, path);
    ::testing::internal::CaptureStderr();
    reader.load();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(history.colors().isEmpty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("does not read"), std::string::npos) << err;
}

} // namespace

namespace {

// A float pick keeps its values, NaN and the infinities included; a pick
// without values stays without.
TEST_F(Store, FloatValuesRoundTrip)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QList<quillet::StoredPick> picks{{QColor(Qt::white), Color(46.13f, 34.42f, 20.93f, ColorSpace::RGB)},
                                  {QColor(Qt::black), Color(nan, inf, -inf, ColorSpace::RGB)},
                                  {QColor(0x12, 0x34, 0x56), std::nullopt},
                                  {QColor(Qt::black), Color(-0.0f, 1e-30f, 3.4e38f, ColorSpace::RGB)}};
    const auto read = quillet::HistoryStore::picksOf(quillet::HistoryStore::text(picks));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, picks);
    EXPECT_TRUE(std::signbit((*read)[3].values->_color.r)) << "-0 keeps its sign";
    // The present format without values reads as before.
    const auto old = quillet::HistoryStore::picksOf("{\"format\": \"quillet-history\", \"version\": 1, \"colors\": [[1, 1, 1]]}");
    ASSERT_TRUE(old);
    EXPECT_EQ(*old, QList<quillet::StoredPick>({{QColor(Qt::white), std::nullopt}}));
    for (const char *text : {"{\"format\": \"quillet-history\", \"version\": 1, \"colors\": [[1, 1, 1]], \"values\": []}",
                             "{\"format\": \"quillet-history\", \"version\": 1, \"colors\": [[1, 1, 1]], \"values\": [[1, 2]]}",
                             "{\"format\": \"quillet-history\", \"version\": 1, \"colors\": [[1, 1, 1]], \"values\": [[1, 2, \"nan\"]]}"})
        EXPECT_FALSE(quillet::HistoryStore::picksOf(text)) << text;
}

// After a restart, a float pick picks its values again, not the white it
// shows.
TEST_F(Store, FloatPicksOutliveTheProgram)
{
    {
        quillet::PickHistory history;
        quillet::HistoryStore writer(history, path);
        writer.load();
        history.add(Qt::white, Color(46.13f, 34.42f, 20.93f, ColorSpace::RGB));
    }
    quillet::PickHistory history;
    quillet::HistoryStore reader(history, path);
    reader.load();
    ASSERT_EQ(history.values().size(), 1);
    ASSERT_TRUE(history.values().front());
    EXPECT_EQ(history.values().front()->_color, glm::vec3(46.13f, 34.42f, 20.93f));
}

// Two processes on one file: what the other added since this one read the
// file is kept, not written over by the last to write.
TEST_F(Store, TwoProcessesLoseNoPick)
{
    quillet::PickHistory first;
    quillet::HistoryStore a(first, path);
    {
        quillet::PickHistory earlier;
        quillet::HistoryStore seed(earlier, path);
        earlier.add(Qt::red);
    }
    a.load();
    quillet::PickHistory second;
    quillet::HistoryStore b(second, path);
    b.load();
    second.add(Qt::blue);
    b.flush();
    first.add(Qt::green);
    a.flush();
    const QList<QColor> expected{QColor(Qt::green), QColor(Qt::blue), QColor(Qt::red)};
    EXPECT_EQ(quillet::HistoryStore::colorsOf(stored()), expected);
    EXPECT_EQ(first.colors(), expected) << "the window shows what was kept";
    // And the other way round, once more.
    second.add(Qt::yellow);
    b.flush();
    EXPECT_EQ(quillet::HistoryStore::colorsOf(stored()), QList<QColor>({QColor(Qt::yellow), QColor(Qt::green), QColor(Qt::blue), QColor(Qt::red)}));
}

// Two processes that write at the same moment: each read-merge-write holds
// the lock, so neither writes over the other's pick. Run as threads, each
// with its own history and store, released together many times.
TEST_F(Store, WritesAtTheSameMomentLoseNoPick)
{
    for (int trial = 0; trial < 40; ++trial) {
        QFile::remove(path);
        const QColor colors[2] = {QColor::fromRgb(trial, 10, 20), QColor::fromRgb(trial, 200, 100)};
        std::latch ready(2);
        std::unique_ptr<QThread> threads[2];
        for (int k = 0; k < 2; ++k) {
            threads[k].reset(QThread::create([&, k] {
                quillet::PickHistory history;
                quillet::HistoryStore store(history, path);
                store.load();
                history.add(colors[k]);
                ready.arrive_and_wait();
                store.flush();
            }));
            threads[k]->start();
        }
        for (auto &thread : threads)
            ASSERT_TRUE(thread->wait(30000));
        const std::optional<QList<QColor>> kept = quillet::HistoryStore::colorsOf(stored());
        ASSERT_TRUE(kept) << "trial " << trial;
        EXPECT_TRUE(kept->contains(colors[0]) && kept->contains(colors[1])) << "trial " << trial << ": " << kept->size() << " kept";
    }
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock"))) << "the lock is let go";
}

// A process that finds the lock held tries again, and its pick reaches
// the file once the other lets go.
TEST_F(Store, APickWaitsForTheLockAndIsWrittenAfter)
{
    QDir().mkpath(folder.filePath(QStringLiteral("data")));
    auto held = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    ASSERT_TRUE(held->tryLock(0));
    std::latch tried(1);
    std::unique_ptr<QThread> other(QThread::create([&] {
        ::testing::internal::CaptureStderr();
        quillet::PickHistory history;
        quillet::HistoryStore store(history, path);
        history.add(Qt::magenta);
        store.flush();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("held by another process; trying again"), std::string::npos) << said;
        tried.count_down();
        // The store tries again on its own, WriteDelay later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, 30000));
    }));
    other->start();
    tried.wait();
    EXPECT_FALSE(QFile::exists(path)) << "nothing was written under another's lock";
    held.reset();
    ASSERT_TRUE(other->wait(60000));
    EXPECT_EQ(quillet::HistoryStore::colorsOf(stored()), QList<QColor>({QColor(Qt::magenta)}));
}

// Two processes that both found the file unreadable: the first sets it
// aside and writes a good one; the second merges that one, it does not set
// it aside too.
TEST_F(Store, AFileWrittenAnewByAnotherIsNotSetAside)
{
    QDir().mkpath(folder.filePath(QStringLiteral("data")));
    store("not a history");
    quillet::PickHistory first, second;
    quillet::HistoryStore a(first, path), b(second, path);
    ::testing::internal::CaptureStderr();
    a.load();
    b.load();
    ::testing::internal::GetCapturedStderr();
    first.add(Qt::red);
    a.flush();
    second.add(Qt::blue);
    b.flush();
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".unread")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".unread-2"))) << "the good file was set aside";
    EXPECT_EQ(quillet::HistoryStore::colorsOf(stored()), QList<QColor>({QColor(Qt::blue), QColor(Qt::red)}));
}

// A file that does not read is set aside once, before the next write,
// never overwritten.
TEST_F(Store, AFileThatDoesNotReadIsSetAside)
{
    QDir().mkpath(folder.filePath(QStringLiteral("data")));
    const QByteArray broken = "{\"format\": \"quillet-history\", \"colors\": [[";
    store(broken);
    quillet::PickHistory history;
    quillet::HistoryStore store(history, path);
    ::testing::internal::CaptureStderr();
    store.load();
    ::testing::internal::GetCapturedStderr();
    history.add(Qt::red);
    store.flush();
    QFile aside(path + QStringLiteral(".unread"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), broken);
    EXPECT_EQ(quillet::HistoryStore::colorsOf(stored()), QList<QColor>({QColor(Qt::red)}));
    history.add(Qt::blue);
    store.flush();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".unread-2"))) << "set aside once";
    EXPECT_EQ(quillet::HistoryStore::colorsOf(stored())->size(), 2);
}

} // namespace

// A window follows the file: a pick that `quillet --pick` writes shows in
// its history as soon as the file changes, newest first, without a write
// of the window's own; its own picks not yet written stay and are written.
TEST_F(Store, AFollowingStoreTakesAnotherProcesssPicksAtOnce)
{
    {
        quillet::PickHistory earlier;
        quillet::HistoryStore seed(earlier, path);
        earlier.add(Qt::red);
    }
    quillet::PickHistory window;
    quillet::HistoryStore followed(window, path);
    followed.load();
    followed.followFile();
    window.add(Qt::yellow); // the window's own, still to be written

    quillet::PickHistory command;
    quillet::HistoryStore picking(command, path);
    picking.load();
    command.add(Qt::blue);
    picking.flush();
    const QList<QColor> expected{QColor(Qt::blue), QColor(Qt::yellow), QColor(Qt::red)};
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.colors() == expected; }, 10000)) << window.colors().size();

    // A second pick, after the file was replaced once: still followed.
    command.add(Qt::cyan);
    picking.flush();
    const QList<QColor> after{QColor(Qt::cyan), QColor(Qt::blue), QColor(Qt::yellow), QColor(Qt::red)};
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.colors() == after; }, 10000)) << window.colors().size();

    followed.flush();
    EXPECT_EQ(quillet::HistoryStore::colorsOf(stored()), after) << "the window's own pick is written too";
}
