#pragma once
#include <QString>
#include <exception>
#include <string>

// The failure of any service call: a Persian message for the user, the HTTP
// status (0 when no usable answer came) and the service's error code.
class ApiError : public std::exception
{
public:
    ApiError(QString message, int status = 0, QString code = QString())
        : m_message(std::move(message)), m_status(status), m_code(std::move(code)),
          m_what(m_message.toStdString())
    {
    }

    const QString& message() const { return m_message; }
    int status() const { return m_status; }
    const QString& code() const { return m_code; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // The message alone, where another view writes the error into a text.
    QString toText() const { return m_message; }

private:
    QString m_message;
    int m_status;
    QString m_code;
    std::string m_what;
};
