#pragma once

#include <QString>
#include <stdexcept>

// A general failure with an operator text, raised by the helper routines ("Tipo de dado inválido!").
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString Message() const { return QString::fromStdString(what()); }
};
