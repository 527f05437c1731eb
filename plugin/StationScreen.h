#pragma once

class QWidget;

// The station screen behind the exports: the one place that knows its class. The screen frees
// itself when closed and is F_ProducaoAutomatizada while it exists.
QWidget* CreateStationScreen();
// Selects the production line idLinha (0: leave the screen's choice), then presses "Iniciar"
// when asked. What the screen refuses is logged.
void ApplyStationOptions(QWidget& screen, int idLinha, bool iniciar);
// Closes and frees a screen that is still open (LibExit).
void FreeStationScreen();
