#pragma once

#include <QString>

struct HostSettings;

// The host's session on a production database as the ERP holds it: Qt's driver (QOCI or QODBC)
// opened on the server as the user, then what the ERP runs on connecting: the role VORMA_USER
// (when a role password is configured, RolePassword.h), the NLS parameters and the company.
// Throws std::runtime_error with one line for the operator that names no secret.
void OpenProductionConnection(const HostSettings& settings, const QString& password);

// One line for a failure of the production session at `step` (connecting, a statement, DBSync):
// a refused login, an unknown TNS name or data source and a closed connection say so.
QString DescribeProductionFailure(const HostSettings& settings, const QString& step,
                                  const QString& driverText);
