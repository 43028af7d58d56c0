/*
 * Starts the gallery program once to read its scene names, or many times to draw scenes side by
 * side. runGallery keeps the running processes in a list that a 20 ms timer walks through: it
 * drains their stderr, takes off those that ended or ran out of time, and starts waiting runs in
 * the freed places. Each process carries the index of its run, so outcomes keep the order of the
 * runs whichever ends first.
 */
#include "support/gallery_runs.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <memory>

QStringList galleryScenes()
{
    QProcess p;
    p.start(QStringLiteral(QV_GALLERY_BINARY), {QStringLiteral("--help")});
    // A program that takes over 30 s gives an empty list, as does help text without a scenes line.
    if (!p.waitForFinished(30000))
        return {};
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // The prefix is 7 characters long, so "scenes: a b" gives "a" and "b".
        if (line.startsWith(QLatin1String("scenes:")))
            return line.mid(7).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return {};
}

std::vector<GalleryOutcome> runGallery(const std::vector<GalleryRun>& runs, int parallel, int timeoutMs)
{
    std::vector<GalleryOutcome> outcomes(runs.size());
    struct Running
    {
        std::unique_ptr<QProcess> process;
        size_t index = 0;
        QDeadlineTimer deadline;
    };
    std::vector<Running> running;
    size_t next = 0;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    const auto startMore = [&] {
        // A parallel of 0 or less counts as 1, or no run would ever start.
        while (running.size() < size_t(std::max(1, parallel)) && next < runs.size()) {
            const GalleryRun& run = runs[next];
            auto process = std::make_unique<QProcess>();
            QStringList args{run.scene};
            args << run.args << QStringLiteral("--size")
                 << QStringLiteral("%1x%2").arg(run.size.width()).arg(run.size.height()) << QStringLiteral("--out")
                 << run.out;
            process->setStandardOutputFile(QProcess::nullDevice());
            process->start(QStringLiteral(QV_GALLERY_BINARY), args);
            // The deadline starts with the process, so the time a run spends waiting for a place
            // does not count.
            running.push_back(Running{std::move(process), next, QDeadlineTimer(timeoutMs)});
            ++next;
        }
    };
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        for (auto it = running.begin(); it != running.end();) {
            QProcess& p = *it->process;
            GalleryOutcome& outcome = outcomes[it->index];
            outcome.output += QString::fromUtf8(p.readAllStandardError()); // keeps the pipe from filling
            const bool ended = p.state() == QProcess::NotRunning || p.waitForFinished(0);
            if (!ended && !it->deadline.hasExpired()) {
                ++it;
                continue;
            }
            if (!ended) {
                p.kill();
                p.waitForFinished(5000);
                outcome.output += QStringLiteral("timed out\n");
            } else if (p.exitStatus() == QProcess::NormalExit) {
                // Set only on a normal exit, so a crash or a timeout keeps the initial -1.
                outcome.exitCode = p.exitCode();
            }
            // Picks up what was written between the read above and the end of the process, before
            // erase() destroys it.
            outcome.output += QString::fromUtf8(p.readAllStandardError());
            it = running.erase(it);
        }
        startMore();
        if (running.empty() && next >= runs.size())
            loop.quit();
    });
    startMore();
    poll.start();
    if (!running.empty())
        loop.exec();
    return outcomes;
}

QString describeRun(const GalleryRun& run, const GalleryOutcome& outcome)
{
    QString text = QStringLiteral("%1 %2 %3x%4: exit %5\n")
                       .arg(run.scene, run.args.join(QLatin1Char(' ')))
                       .arg(run.size.width())
                       .arg(run.size.height())
                       .arg(outcome.exitCode);
    for (const QString& line : outcome.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        text += QStringLiteral("    ") + line + QLatin1Char('\n');
    return text;
}
