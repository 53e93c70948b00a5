#pragma once
// The application's printer: chosen in the print dialog or by the named-printer test, kept
// while the program runs, and the one that print, preview and the printer test use.

class QPrinter;

// Made on first use at high resolution with the system's default printer (PDF without one);
// it goes with the application object.
QPrinter& AfxGetAppPrinter();

// Replaces the printer by a new one with its settings (printer or PDF file, paper, copies,
// colour, sides): Qt's PDF engine writes nothing more once one of its writes has failed.
void AfxRenewAppPrinter();

// Takes back what belongs to one job alone (the page range of the print dialog), keeping the
// printer and its paper, orientation and copies for the next job.
void AfxEndPrinterJob(QPrinter& printer);
