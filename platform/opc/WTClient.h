#pragma once

/*
 * WTClient.DLL: the OPC client library the station loads at run time from the host program's
 * folder. It speaks Modbus TCP to the PLC; a tag map (TagMap.h) says where the PLC behind each
 * OPC server name is and which register holds each item. The map's path is the setting
 * WTCLIENT_TAG_MAP, else wtclient.ini beside this library; it is read at each ConnectOPC.
 *
 * ConnectOPC opens the TCP connection to the server's PLC (the machine name is not used) and fails
 * for a server the map does not name. Browsing lists the map's items. AddOPCItem refuses an item
 * the map does not name, and one whose register the PLC does not answer. A read gives the
 * register's value as decimal text ("65"; a coil or discrete input "0" or "1"); a write takes a
 * decimal text from 0 to 65535 (0 or 1 for a coil) for a holding register or a coil.
 *
 * Handles: connections, groups and items are numbered from 1. ConnectOPC gives -1 on failure;
 * AddOPCGroup and AddOPCItem give 0. The other calls give 0 on success and -1 on failure.
 * 8-bit names are Latin-1; variant text is UTF-8. Every call may be made from any thread and waits
 * at most the map's timeout for the PLC. The library runs a thread of its own while a connection
 * is open; in a host without a QCoreApplication that thread makes one, and the host must not make
 * another while a connection is open.
 */

#include <stdint.h>

#if defined(WTCLIENT_BUILD)
#define WTCLIENT_EXPORT __attribute__((visibility("default")))
#else
#define WTCLIENT_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Variant types used here, numbered as in OLE. */
#define WT_VT_EMPTY 0
#define WT_VT_BSTR 8

#define WT_VARIANT_TEXT_SIZE 256

/* An OLE variant reduced to what the PLC items carry: empty, or a text. */
typedef struct WTVariant
{
    uint16_t vt;
    char text[WT_VARIANT_TEXT_SIZE]; /* zero-terminated UTF-8 when vt is WT_VT_BSTR */
} WTVariant;

/* 100-nanosecond intervals since 1601-01-01 UTC. */
typedef struct WTFileTime
{
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
} WTFileTime;

/* Quality of a read, as in OPC. */
#define WT_QUALITY_BAD 0
#define WT_QUALITY_GOOD 192

WTCLIENT_EXPORT int32_t ConnectOPC(const char* machineName, const char* serverName, int32_t enableBuffering);
WTCLIENT_EXPORT int32_t AddOPCGroup(int32_t connection, const char* groupName, int32_t* updateRate,
                                    float* deadBand);
WTCLIENT_EXPORT int32_t NumberOfOPCItems(int32_t connection);
/* Copies the name of item `index` (from 0) into `buffer`, zero-terminated, cut to fit `bufferSize`. */
WTCLIENT_EXPORT int32_t GetOPCItemName(int32_t connection, int32_t index, char* buffer, int32_t bufferSize);
WTCLIENT_EXPORT int32_t AddOPCItem(int32_t connection, int32_t group, const char* itemName);
/* On failure the value is empty and the quality bad. */
WTCLIENT_EXPORT int32_t ReadOPCItem(int32_t connection, int32_t group, int32_t item, WTVariant* value,
                                    WTFileTime* timeStamp, int32_t* quality);
/* Days since 1899-12-30 in local time, the fraction being the time of day. */
WTCLIENT_EXPORT int32_t ConvertFileTimeToVBDate(const WTFileTime* fileTime, double* date);
/* `async` must be 0: every write is confirmed by the PLC before the call returns. */
WTCLIENT_EXPORT int32_t WriteOPCItem(int32_t connection, int32_t group, int32_t item, const WTVariant* value,
                                     int32_t async);
WTCLIENT_EXPORT int32_t RemoveOPCItem(int32_t connection, int32_t group, int32_t item);
WTCLIENT_EXPORT int32_t RemoveOPCGroup(int32_t connection, int32_t group);
WTCLIENT_EXPORT int32_t DisconnectOPC(int32_t connection);

/* The same entry points as pointers, for a caller that resolves them at run time. */
typedef int32_t (*WTConnectOPC)(const char*, const char*, int32_t);
typedef int32_t (*WTAddOPCGroup)(int32_t, const char*, int32_t*, float*);
typedef int32_t (*WTNumberOfOPCItems)(int32_t);
typedef int32_t (*WTGetOPCItemName)(int32_t, int32_t, char*, int32_t);
typedef int32_t (*WTAddOPCItem)(int32_t, int32_t, const char*);
typedef int32_t (*WTReadOPCItem)(int32_t, int32_t, int32_t, WTVariant*, WTFileTime*, int32_t*);
typedef int32_t (*WTConvertFileTimeToVBDate)(const WTFileTime*, double*);
typedef int32_t (*WTWriteOPCItem)(int32_t, int32_t, int32_t, const WTVariant*, int32_t);
typedef int32_t (*WTRemoveOPCItem)(int32_t, int32_t, int32_t);
typedef int32_t (*WTRemoveOPCGroup)(int32_t, int32_t);
typedef int32_t (*WTDisconnectOPC)(int32_t);

#ifdef __cplusplus
}
#endif
