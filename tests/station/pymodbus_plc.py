#!/usr/bin/python3
"""The Asuan conveyor's PLC on pymodbus, a Modbus TCP server the project did not write.

Its program follows the demo plant's tag map (platform/opc/wtclient.ini), holding registers from 0:
0 the station's write item, 1 the ready item, 2 to 33 the box's character codes (0 after its end);
no other register is answered. It listens on a free loopback port and prints "listening PORT".
Each line "box TEXT" on standard input presents a box. Every value the station writes to register 0
is printed as "write VALUE"; a 0 written while a box is ready takes it ("taken"). It ends when
standard input closes.
"""
import asyncio
import logging
import sys
import threading

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusTcpServer

WRITE_ITEM, READY_ITEM, DATA_ITEMS, DATA_COUNT = 0, 1, 2, 32


def say(text):
    print(text, flush=True)


class Program(ModbusSequentialDataBlock):
    """The registers; the station's writes come through setValues."""

    def __init__(self):
        super().__init__(0, [0] * (DATA_ITEMS + DATA_COUNT))

    def setValues(self, address, values):
        super().setValues(address, values)
        if address != WRITE_ITEM:
            return
        say(f"write {values[0]}")
        if values[0] == 0 and self.getValues(READY_ITEM)[0] == 1:
            super().setValues(READY_ITEM, [0])
            say("taken")

    def present(self, box):
        codes = [ord(c) for c in box[:DATA_COUNT]]
        super().setValues(DATA_ITEMS, codes + [0] * (DATA_COUNT - len(codes)))
        super().setValues(READY_ITEM, [1])


async def main():
    # It logs every closed connection as an error.
    logging.getLogger("pymodbus").setLevel(logging.CRITICAL)
    program = Program()
    # zero_mode: the request's address is the register's index, without pymodbus's 1-based shift.
    context = ModbusServerContext(slaves=ModbusSlaveContext(hr=program, zero_mode=True), single=True)
    server = ModbusTcpServer(context, address=("127.0.0.1", 0))
    serving = asyncio.create_task(server.serve_forever())
    await server.serving
    say(f"listening {server.server.sockets[0].getsockname()[1]}")

    loop = asyncio.get_running_loop()
    closed = loop.create_future()

    def read_commands():
        for line in sys.stdin:
            command, _, argument = line.rstrip("\n").partition(" ")
            if command == "box":
                loop.call_soon_threadsafe(program.present, argument)
        loop.call_soon_threadsafe(closed.set_result, None)

    threading.Thread(target=read_commands, daemon=True).start()
    await closed
    await server.shutdown()
    serving.cancel()


if __name__ == "__main__":
    asyncio.run(main())
