/*
 * Talks to a PLC through a client library loaded at run time. The library must be loaded first,
 * then the server connected, then the items registered; after that, values are read and written by
 * item number, which handlePorItem turns into the library's handle. One mutex guards the shared
 * state and stays held during the library calls, so a read and a write from different threads
 * cannot overlap. A myconnectionhandle of -1 means no connection, and it is tested before the
 * other handles are used. Disconnecting leaves the library loaded, so a new connection needs no
 * second load.
 */
#include "station/ClienteOPC.h"

#include "station/ErrosEstacao.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

const QString ClienteOPC::NomeBiblioteca = QStringLiteral("WTClient.DLL");

namespace {

constexpr int TamanhoNome = 100; // names and server names are cut to this many characters
constexpr int MaximoItensServidor = 100;

bool numeroValido(int numero)
{
    return (numero >= 0 && numero <= ClienteOPC::QtdeTagLeitura) || numero == ClienteOPC::ItemEscrita ||
           numero == ClienteOPC::ItemIdentificador;
}

// The character of a data item; nothing for an empty value or the code 0 (a PLC string's
// padding). Raises ERROR_9997 for a value that is not a character code.
QString caractereDoCodigo(const QString& valor, bool vazioPermitido)
{
    const QString codigo = valor.trimmed();
    // An empty value that is not permitted goes on to toInt, which fails for it and so leads to
    // the error below.
    if (codigo.isEmpty() && vazioPermitido)
        return {};
    bool valido = false;
    const int numero = codigo.toInt(&valido);
    // The upper limit is one UTF-16 unit, because the number becomes a single QChar: "65" gives
    // "A", "70000" raises.
    if (!valido || numero < 0 || numero > 0xFFFF)
        throw ErroOPC(ErrosEstacao::ERROR_9997);
    return numero == 0 ? QString() : QString(QChar(static_cast<char16_t>(numero)));
}

} // namespace

ClienteOPC::~ClienteOPC()
{
    DesconectarOPC();
}

void ClienteOPC::CarregarBiblioteca(const QString& pasta)
{
    std::lock_guard lock(mutex);
    const QString caminho = QDir(pasta).filePath(NomeBiblioteca);
    if (!QFileInfo::exists(caminho))
        throw std::runtime_error(
            ("Ocorreu uma falha na carga da biblioteca dinâmica \"" + NomeBiblioteca + "\"!").toStdString());
    biblioteca.setFileName(caminho);
    if (!biblioteca.load())
        throw std::runtime_error(biblioteca.errorString().toStdString());
    // Filled as a local first, so that opc and carregada change only when every entry point was
    // found; a throw halfway leaves both as they were.
    Funcoes funcoes;
    // The cast takes its type from the destination field, so the compiler cannot notice a name
    // paired with a field of another signature.
    const auto resolver = [this](const char* nome, auto& funcao) {
        funcao = reinterpret_cast<std::remove_reference_t<decltype(funcao)>>(biblioteca.resolve(nome));
        if (!funcao)
            throw std::runtime_error(biblioteca.errorString().toStdString());
    };
    resolver("ConnectOPC", funcoes.ConnectOPC);
    resolver("AddOPCGroup", funcoes.AddOPCGroup);
    resolver("NumberOfOPCItems", funcoes.NumberOfOPCItems);
    resolver("GetOPCItemName", funcoes.GetOPCItemName);
    resolver("AddOPCItem", funcoes.AddOPCItem);
    resolver("ReadOPCItem", funcoes.ReadOPCItem);
    resolver("ConvertFileTimeToVBDate", funcoes.ConvertFileTimeToVBDate);
    resolver("WriteOPCItem", funcoes.WriteOPCItem);
    resolver("DisconnectOPC", funcoes.DisconnectOPC);
    resolver("RemoveOPCItem", funcoes.RemoveOPCItem);
    resolver("RemoveOPCGroup", funcoes.RemoveOPCGroup);
    opc = funcoes;
    carregada = true;
}

bool ClienteOPC::BibliotecaCarregada() const
{
    std::lock_guard lock(mutex);
    return carregada;
}

void ClienteOPC::ConectarServidorOPC(const QString& servidor)
{
    std::lock_guard lock(mutex);
    if (!carregada)
        throw ErroOPC(ErrosEstacao::ERROR_9995);
    // Latin-1 has one byte per character, so the cut in characters is also the limit in bytes.
    const QByteArray mysvrname = servidor.left(TamanhoNome).toLatin1();
    const QByteArray mymachinename; // the local machine
    const QByteArray mygroupname;
    int32_t myrate = 0;
    float mydeadband = 0;
    myconnectionhandle = opc.ConnectOPC(mymachinename.constData(), mysvrname.constData(), -1);
    if (myconnectionhandle == -1)
        throw ErroOPC(ErrosEstacao::ERROR_9995);
    mygrouphandle = opc.AddOPCGroup(myconnectionhandle, mygroupname.constData(), &myrate, &mydeadband);
    // The connection is given back when it gets no group, and the handle returns to -1 so that
    // Conectado is false and DesconectarOPC does not close it again.
    if (mygrouphandle == 0) {
        opc.DisconnectOPC(myconnectionhandle);
        myconnectionhandle = -1;
        throw ErroOPC(ErrosEstacao::ERROR_9995);
    }
    myitemlist.clear();
    // Limits only the list of names: of 250 items on the server, the first 100 are listed, but the
    // others can still be registered.
    const int itens = std::min(opc.NumberOfOPCItems(myconnectionhandle), MaximoItensServidor);
    for (int i = 0; i < itens; ++i) {
        // Zeroed for each item, so a call that writes nothing leaves an empty name and not the
        // previous one.
        char myitemname[TamanhoNome + 1] = {};
        opc.GetOPCItemName(myconnectionhandle, i, myitemname, sizeof myitemname);
        myitemlist.append(QString::fromLatin1(myitemname));
    }
}

void ClienteOPC::AdicionarItemOPC(const QString& nome, int numero)
{
    std::lock_guard lock(mutex);
    // Tested before the connection: an unknown number is ignored even while disconnected, whereas
    // a known one then raises.
    if (!numeroValido(numero))
        return;
    if (myconnectionhandle == -1)
        throw ErroOPC(ErrosEstacao::ERROR_9996);
    const QByteArray myitemname = nome.left(TamanhoNome).toLatin1();
    const int32_t handle = opc.AddOPCItem(myconnectionhandle, mygrouphandle, myitemname.constData());
    if (handle == 0)
        throw ErroOPC(ErrosEstacao::ERROR_9996);
    ++mynumselecteditems;
    // Registering a number again replaces its handle here; the older handle stays in
    // handlesRegistrados and is still removed on disconnection.
    handlePorItem.insert(numero, handle);
    handlesRegistrados.append(handle);
}

// Each AdicionarItemOPC takes the mutex itself, so it must not be held here: std::mutex is not
// recursive. Items registered before a refusal stay registered until DesconectarOPC.
void ClienteOPC::MontarEstruturaLeitura(const QString& tagWrite, const QString& tagIdent,
                                        const QString& tagRead)
{
    AdicionarItemOPC(tagWrite, ItemEscrita);
    AdicionarItemOPC(tagIdent, ItemIdentificador);
    try {
        for (int i = 0; i <= QtdeTagLeitura; ++i)
            AdicionarItemOPC(tagRead + "[" + QString::number(i) + "]", i);
    } catch (const ErroOPC&) {
        throw ErroOPC(ErrosEstacao::ERROR_9993);
    }
}

bool ClienteOPC::EscreverItemOPC(const QString& nome, int numero, const QString& valor)
{
    std::lock_guard lock(mutex);
    const auto handle = handlePorItem.constFind(numero);
    if (myconnectionhandle == -1 || handle == handlePorItem.cend())
        return false;
    WTVariant variante{};
    const QByteArray texto = valor.toUtf8();
    // A text of exactly the full size is refused too, as it would leave no room for the ending
    // zero, which comes from the zeroed variant. The size counts UTF-8 bytes, so "ã" takes two.
    if (texto.size() >= WT_VARIANT_TEXT_SIZE)
        return false;
    variante.vt = WT_VT_BSTR;
    std::copy(texto.cbegin(), texto.cend(), variante.text);
    return opc.WriteOPCItem(myconnectionhandle, mygrouphandle, *handle, &variante, 0) == 0;
}

std::optional<QString> ClienteOPC::LerItemOPC(int numero)
{
    std::lock_guard lock(mutex);
    return lerItem(numero);
}

// Takes no lock: the caller must already hold the mutex.
std::optional<QString> ClienteOPC::lerItem(int numero)
{
    const auto handle = handlePorItem.constFind(numero);
    if (myconnectionhandle == -1 || handle == handlePorItem.cend())
        return std::nullopt;
    WTVariant valor{};
    WTFileTime momento{};
    // Success of the call is not enough: a value delivered with any quality but good counts as not
    // read.
    if (opc.ReadOPCItem(myconnectionhandle, mygrouphandle, *handle, &valor, &momento, &myquality) != 0 ||
        myquality != WT_QUALITY_GOOD)
        return std::nullopt;
    double data = 0;
    if (opc.ConvertFileTimeToVBDate(&momento, &data) == 0)
        mytimestamp = data;
    // A good read of something other than text gives an empty string, which callers can tell from
    // nullopt, meaning no read.
    if (valor.vt != WT_VT_BSTR)
        return QString();
    return QString::fromUtf8(valor.text, qstrnlen(valor.text, WT_VARIANT_TEXT_SIZE));
}

QString ClienteOPC::LerIdentificacaoCaixa()
{
    // Held for the whole look, so that no write through this object falls between the ready item
    // and the data items.
    std::lock_guard lock(mutex);
    const std::optional<QString> pronto = lerItem(ItemIdentificador);
    if (!pronto)
        throw ErroOPC(ErrosEstacao::ERROR_9996);
    if (pronto->trimmed() != QLatin1String("1"))
        return {};
    QString identificacao;
    for (int i = 0; i <= QtdeTagLeitura; ++i) {
        const std::optional<QString> codigo = lerItem(i);
        if (!codigo)
            throw ErroOPC(ErrosEstacao::ERROR_9997);
        // Item 0 may not be empty, though a code of 0 is accepted there and adds nothing; later
        // items may be either.
        identificacao += caractereDoCodigo(*codigo, i > 0);
    }
    return identificacao;
}

void ClienteOPC::DesconectarOPC()
{
    std::lock_guard lock(mutex);
    if (myconnectionhandle == -1)
        return;
    // Taken down from the inside out, items, group, connection, because each removal still needs
    // the outer handles. Setting the handle to -1 afterwards makes a second call, such as the
    // destructor's, do nothing.
    for (const int32_t handle : std::as_const(handlesRegistrados))
        opc.RemoveOPCItem(myconnectionhandle, mygrouphandle, handle);
    opc.RemoveOPCGroup(myconnectionhandle, mygrouphandle);
    opc.DisconnectOPC(myconnectionhandle);
    handlesRegistrados.clear();
    handlePorItem.clear();
    mynumselecteditems = 0;
    myconnectionhandle = -1;
    mygrouphandle = 0;
}

bool ClienteOPC::Conectado() const
{
    std::lock_guard lock(mutex);
    return myconnectionhandle != -1;
}

QStringList ClienteOPC::ItensServidor() const
{
    std::lock_guard lock(mutex);
    return myitemlist;
}

int ClienteOPC::NumeroItensSelecionados() const
{
    std::lock_guard lock(mutex);
    return mynumselecteditems;
}

int ClienteOPC::Qualidade() const
{
    std::lock_guard lock(mutex);
    return myquality;
}

TDateTime ClienteOPC::DataHoraLeitura() const
{
    std::lock_guard lock(mutex);
    return mytimestamp;
}
