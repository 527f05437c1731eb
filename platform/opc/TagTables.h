#pragma once

#include <QLatin1StringView>
#include <QModbusDataUnit>
#include <QString>
#include <array>
#include <optional>

// The Modbus tables by the names a tag map gives them.
namespace TagTables {

struct Named
{
    QLatin1StringView name;
    QModbusDataUnit::RegisterType table;
};

inline constexpr std::array<Named, 4> all{{
    {QLatin1StringView("holding"), QModbusDataUnit::HoldingRegisters},
    {QLatin1StringView("input"), QModbusDataUnit::InputRegisters},
    {QLatin1StringView("coil"), QModbusDataUnit::Coils},
    {QLatin1StringView("discrete"), QModbusDataUnit::DiscreteInputs},
}};

// The table a map names, in any case.
inline std::optional<QModbusDataUnit::RegisterType> named(const QString& name)
{
    for (const Named& entry : all)
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.table;
    return std::nullopt;
}

// The name a map gives a table.
inline QString nameOf(QModbusDataUnit::RegisterType table)
{
    for (const Named& entry : all)
        if (entry.table == table)
            return entry.name;
    return {};
}

} // namespace TagTables
