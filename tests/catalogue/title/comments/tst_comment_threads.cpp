// Comment threads as the section builds them, the bodies of a new comment and
// of a report, and the report form's first reason.
#include "catalogue/title/comments/comment_threads.h"
#include "core/chrome/report_dialog.h"
#include "core/service/comments_api.h"
#include "core/service/title_actions_api.h"

#include <QtTest>

namespace {
// Comments are reduced to an id, a parent and a user, enough to check how a flat list in load
// order is grouped into threads. chain() reads a compact spec into that list, and threadText()
// builds the threads and writes each back as one short string for comparison. A comment without a
// parent carries a JSON null there, not an empty string. The remaining cases compare the JSON sent
// for a new comment and for a report, and the fields the report form starts with.
Json comment(const char* id, const char* parent = nullptr, const char* user = "u")
{
    return Json{{"id", id}, {"parent_id", parent ? Json(parent) : Json()}, {"user", user}};
}

// "a, b<a, c<a": ids, each with its parent after "<".
QList<Json> chain(const QString& spec)
{
    QList<Json> out;
    for (const QString& part : spec.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const QStringList idParent = part.split(QLatin1Char('<'));
        // The strings need names of their own: comment() takes raw pointers, which have to stay
        // valid until the call returns.
        const std::string id = idParent[0].toStdString();
        const std::string parent = idParent.value(1).toStdString();
        // The size tells a root from a reply, since value(1) gives an empty string when there is
        // no parent.
        out << comment(id.c_str(), idParent.size() > 1 ? parent.c_str() : nullptr);
    }
    return out;
}

// "root:shown replies|folded" per thread, e.g. "a:b,c|2".
QStringList threadText(const QList<Json>& comments, const QSet<QString>& expanded)
{
    QStringList out;
    // Threads and replies refer to comments by index, so they can only be read against the same
    // list they were built from.
    for (const CommentThread& t : buildCommentThreads(comments, expanded)) {
        QStringList shown;
        // replies may hold more than is shown; only its first shownReplies entries are visible,
        // and the rest are counted in foldedReplies.
        for (int i = 0; i < t.shownReplies; ++i)
            shown << commentText(comments[t.replies[i].index], "id");
        out << commentText(comments[t.index], "id") + QLatin1Char(':') + shown.join(QLatin1Char(','))
                + QLatin1Char('|') + QString::number(t.foldedReplies);
    }
    return out;
}
} // namespace

class TestCommentThreads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void threads_data()
    {
        QTest::addColumn<QString>("comments");
        QTest::addColumn<QStringList>("expanded");
        QTest::addColumn<QStringList>("threads");
        QTest::newRow("three replies all show")
            << "a, b<a, c<a, d<a" << QStringList{}
            << QStringList{"a:b,c,d|0"};
        // Three replies still show in full, but a fourth folds the thread to two, so b and c show
        // and two are folded.
        QTest::newRow("four replies fold to two")
            << "a, b<a, c<a, d<a, e<a"
            << QStringList{} << QStringList{"a:b,c|2"};
        QTest::newRow("an expanded thread shows every reply")
            << "a, b<a, c<a, d<a, e<a"
            << QStringList{"a"} << QStringList{"a:b,c,d,e|0"};
        // c answers b and is loaded before both b and the root, yet it lands in a's thread.
        // Replies keep load order, so c stands before b.
        QTest::newRow("replies to replies join the root, in load order")
            << "c<b, a, b<a" << QStringList{}
            << QStringList{"a:c,b|0"};
        // The id "later" is not in the list, so x is shown as a root instead of being lost.
        QTest::newRow("a missing parent makes its own thread")
            << "a, x<later" << QStringList{} << QStringList{"a:|0", "x:|0"};
        // Following parents from p leads to q, r and back to p, with no root to reach. The walk
        // has to end anyway and no comment may vanish, so each becomes a root.
        QTest::newRow("a loop shows every comment on its own")
            << "p<q, q<r, r<p" << QStringList{}
            << QStringList{"p:|0", "q:|0", "r:|0"};
    }
    void threads()
    {
        QFETCH(QString, comments);
        QFETCH(QStringList, expanded);
        QFETCH(QStringList, threads);
        // expanded holds the ids of root comments, as "a" in the row above; the order of the ids
        // does not matter.
        QCOMPARE(threadText(chain(comments), QSet<QString>(expanded.cbegin(), expanded.cend())), threads);
    }

    // The parent arrives with a later page: the reply moves into its thread.
    void laterParentMovesTheReply()
    {
        QList<Json> comments{comment("r", "p")};
        QCOMPARE(threadText(comments, {}), QStringList{"r:|0"});
        // The list is only appended to, so r stays at index 0 and its parent follows at 1;
        // rebuilding from the whole list is what moves r under p.
        comments << comment("p");
        QCOMPARE(threadText(comments, {}), QStringList{"p:r|0"});
    }

    void replyToLine()
    {
        // Each comment answers the one before it, four deep, yet they form a single thread with
        // three replies in one flat list.
        const QList<Json> comments{comment("a", nullptr, "Ann"), comment("b", "a", "Bob"), comment("c", "b", "Cy"),
                                   comment("d", "c", "Dee")};
        const QList<CommentThread> threads = buildCommentThreads(comments, {});
        QCOMPARE(threads.size(), 1);
        QCOMPARE(threads[0].replies[0].replyTo, std::nullopt);         // answers the root
        // The name comes from the comment answered directly, not from the root: c answers b, so it
        // shows Bob and not Ann.
        QCOMPARE(threads[0].replies[1].replyTo, std::optional<QString>("Bob"));
        QCOMPARE(threads[0].replies[2].replyTo, std::optional<QString>("Cy"));
        QCOMPARE(moreRepliesText(2), QStringLiteral("دیدن ۲ پاسخ دیگر"));
    }

    void commentBodies_data()
    {
        QTest::addColumn<bool>("spoiler");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("body");
        // A false spoiler and an empty parent leave their keys out instead of sending false or "".
        QTest::newRow("plain") << false << "" << R"({"body":"hi"})";
        QTest::newRow("spoiler reply") << true << "c1" << R"({"body":"hi","spoiler":true,"parent_id":"c1"})";
    }
    void commentBodies()
    {
        QFETCH(bool, spoiler);
        QFETCH(QString, parent);
        QFETCH(QString, body);
        // The bodies are compared as dumped text, so the order of the keys counts as well as their
        // values.
        QCOMPARE(QString::fromStdString(commentPostBody(QStringLiteral("hi"), spoiler, parent).dump()), body);
    }

    void reportBodies_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("firstReason");
        QTest::newRow("title, no description") << "title" << R"({"reason":"other"})"
                                               << R"({"entity_type":"title","entity_id":"x1","reason":"other"})"
                                               << "other";
        QTest::newRow("link with a description")
            << "link" << R"({"reason":"broken_link","description":"no sound"})"
            << R"({"entity_type":"link","entity_id":"x1","reason":"broken_link","description":"no sound"})"
            << "broken_link";
        // The entity_id among the form's values is ignored in favour of the x1 passed in, while
        // the reason is still taken over.
        QTest::newRow("comment; the values never replace the entity")
            << "comment" << R"({"entity_id":"other","reason":"abuse"})"
            << R"({"entity_type":"comment","entity_id":"x1","reason":"abuse"})" << "other";
    }
    void reportBodies()
    {
        QFETCH(QString, type);
        QFETCH(QString, values);
        QFETCH(QString, body);
        QFETCH(QString, firstReason);
        const Json sent = reportBody(type, QStringLiteral("x1"), Json::parse(values.toStdString()));
        QCOMPARE(QString::fromStdString(sent.dump()), body);
        const std::vector<Field> fields = reportFields(type);
        // The form starts on a reason that depends on the type: broken_link for a link, other for
        // a title or a comment.
        QCOMPARE(QString::fromStdString(fields[0].initial.get<std::string>()), firstReason);
        QCOMPARE(int(fields[0].choices.size()), 5);
        // Neither of the first two fields is required, in line with the title row, whose body goes
        // out without a description.
        QVERIFY(!fields[0].required && !fields[1].required);
    }
};

QTEST_GUILESS_MAIN(TestCommentThreads)
#include "tst_comment_threads.moc"
