#pragma once

#include "platform/opc/WTClient.h"
#include "runtime/TDateTime.h"

#include <QLibrary>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>
#include <stdexcept>

// A PLC link failure; its text is the turn's whole error text (ERROR_9993, 9995, 9996 or 9997).
class ErroOPC : public std::runtime_error
{
public:
    explicit ErroOPC(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString Message() const { return QString::fromStdString(what()); }
};

// The "Asuan" conveyor's PLC, reached through the OPC client library WTClient.DLL. Items are
// known by number: 98 the station's write item, 99 the ready item, 0 to 31 the data items.
// The station sets it up before its link (LinkPLC) starts, and the link's thread makes every later
// call; each call holds the lock, so any caller's calls stay whole.
class ClienteOPC
{
public:
    static const QString NomeBiblioteca; // "WTClient.DLL"
    static constexpr int ItemEscrita = 98;
    static constexpr int ItemIdentificador = 99;
    static constexpr int QtdeTagLeitura = 31; // highest data item

    ClienteOPC() = default;
    ~ClienteOPC(); // ends the connection

    ClienteOPC(const ClienteOPC&) = delete;
    ClienteOPC& operator=(const ClienteOPC&) = delete;

    // Loads WTClient.DLL from `pasta` and resolves its eleven entry points. Raises
    // std::runtime_error: "Ocorreu uma falha na carga da biblioteca dinâmica "WTClient.DLL"!"
    // when the file is missing, else the loader's own text.
    void CarregarBiblioteca(const QString& pasta);
    bool BibliotecaCarregada() const;

    // Connects to the server (at most 100 characters), adds the item group and lists the
    // server's items. ErroOPC(ERROR_9995) when the connection or the group is refused.
    void ConectarServidorOPC(const QString& servidor);
    // Registers one item under its number; numbers other than 0-31, 98 and 99 register nothing.
    // ErroOPC(ERROR_9996) when the server refuses the item.
    void AdicionarItemOPC(const QString& nome, int numero);
    // Registers the write item as 98, the ready item as 99 and tagRead[0] .. tagRead[31] as 0 to
    // 31, stopping at the first refusal: ErroOPC(ERROR_9996) for 98 or 99, ErroOPC(ERROR_9993)
    // for a data item.
    void MontarEstruturaLeitura(const QString& tagWrite, const QString& tagIdent, const QString& tagRead);

    // Writes the text to the numbered item (the name is not used); false when the item is not
    // registered or the PLC did not take the write.
    bool EscreverItemOPC(const QString& nome, int numero, const QString& valor);
    // The numbered item's value as text; nothing when it is not registered or cannot be read.
    std::optional<QString> LerItemOPC(int numero);
    // One look at the conveyor: when the ready item is "1", the identification string made of
    // the character codes of the data items 0 to 31; otherwise empty. ErroOPC(ERROR_9996) when
    // the ready item cannot be read, ErroOPC(ERROR_9997) when a data item cannot be read or is
    // not a character code.
    QString LerIdentificacaoCaixa();

    // Removes every registered item and the group and disconnects; nothing when not connected.
    void DesconectarOPC();

    bool Conectado() const;
    QStringList ItensServidor() const;   // the server's item names, as listed at connection
    int NumeroItensSelecionados() const; // items registered since the connection
    int Qualidade() const;               // quality of the last read
    TDateTime DataHoraLeitura() const;   // time stamp of the last read

private:
    std::optional<QString> lerItem(int numero);

    struct Funcoes
    {
        WTConnectOPC ConnectOPC = nullptr;
        WTAddOPCGroup AddOPCGroup = nullptr;
        WTNumberOfOPCItems NumberOfOPCItems = nullptr;
        WTGetOPCItemName GetOPCItemName = nullptr;
        WTAddOPCItem AddOPCItem = nullptr;
        WTReadOPCItem ReadOPCItem = nullptr;
        WTConvertFileTimeToVBDate ConvertFileTimeToVBDate = nullptr;
        WTWriteOPCItem WriteOPCItem = nullptr;
        WTDisconnectOPC DisconnectOPC = nullptr;
        WTRemoveOPCItem RemoveOPCItem = nullptr;
        WTRemoveOPCGroup RemoveOPCGroup = nullptr;
    };

    mutable std::mutex mutex;
    QLibrary biblioteca;
    Funcoes opc;
    bool carregada = false;

    int32_t myconnectionhandle = -1;
    int32_t mygrouphandle = 0;
    QStringList myitemlist;
    int mynumselecteditems = 0;
    QMap<int, int32_t> handlePorItem;  // item number -> handle
    QList<int32_t> handlesRegistrados; // every handle added, for the removal
    int32_t myquality = WT_QUALITY_BAD;
    TDateTime mytimestamp = 0;
};
