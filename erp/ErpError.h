#pragma once

#include <QString>
#include <stdexcept>

namespace erp {

// Every failure of the development database: unsupported constructs, PL/SQL errors,
// missing objects. The message names what failed.
class ErpError : public std::runtime_error
{
public:
    explicit ErpError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace erp
