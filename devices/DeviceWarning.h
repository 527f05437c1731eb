#pragma once

#include <QString>
#include <vector>

// A warning for the operator that a device routine gives its caller, who decides how it is shown.
struct DeviceWarning
{
    QString caption;
    QString text;
};

using DeviceWarnings = std::vector<DeviceWarning>;
