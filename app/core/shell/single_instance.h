#pragma once
// One running copy of the program per data folder. A second start of the
// program over the same folder hands over to the copy that runs (which
// brings its window to the front) and ends; the two would otherwise write
// the same preferences file. Tools and tests with data folders of their own
// never meet the program's copy.
#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QString dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another copy runs over the same folder: it has been asked to
    // come to the front, and this one should end. False: this copy is the
    // one that runs, and from now on it answers later starts (activated()).
    bool handOverToRunningCopy();

    // Where the running copy listens: a local socket of the user's own,
    // named after the folder.
    static QString serverNameFor(const QString& dataFolder);

Q_SIGNALS:
    // A later start asked this copy to come to the front.
    void activated();

private:
    void answer();

    QString m_folder;
    QLocalServer* m_server = nullptr;
};

// Shows the window (restored when minimised), raises it and asks for the focus.
void bringWindowToFront(QWidget* window);
