#pragma once
// The loading logic behind `RecordLoader`: one asynchronous load of a record,
// a generation number so that only the latest load applies its outcome, and
// the failure text shown in place of the content.
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <any>
#include <functional>
#include <optional>

// Shown for a failure that is not a service error.
QString unexpectedErrorText();

class RecordLoaderState : public QObject
{
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<std::any>()>;

    explicit RecordLoaderState(Loader loader, QObject* parent = nullptr);

    // Used from the next load on; what is shown stays.
    void setLoader(Loader loader) { m_loader = std::move(loader); }

    // `loadRecordSet`: reloads the whole record. Only the latest started load
    // applies its value or its failure; one that outlives this object changes
    // nothing.
    QCoro::Task<> loadRecordSet();
    // The same, for a button or a row that does not wait for it.
    void reload();

    const std::any& value() const { return m_value; }
    bool hasValue() const { return m_value.has_value(); }
    const std::optional<QString>& error() const { return m_error; }
    bool isLoading() const { return m_loading; }
    int generation() const { return m_generation; }

Q_SIGNALS:
    // Once per change of what the view shows.
    void changed();

private:
    Loader m_loader;
    std::any m_value;
    std::optional<QString> m_error;
    bool m_loading = true;
    int m_generation = 0;
};
