#pragma once

#include <QString>
#include <exception>
#include <string>

// A failure of the database layer or of the database: the message is the driver's text.
class EDatabaseError : public std::exception
{
public:
    explicit EDatabaseError(const QString& message) : message(message), utf8(message.toStdString()) {}

    QString Message() const { return message; }
    const char* what() const noexcept override { return utf8.c_str(); }

private:
    QString message;
    std::string utf8;
};
