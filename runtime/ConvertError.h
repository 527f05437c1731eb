#pragma once

#include <QString>
#include <stdexcept>

// Raised when a text cannot be converted to a number or a date, or a date cannot be encoded.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString Message() const { return QString::fromStdString(what()); }
};
