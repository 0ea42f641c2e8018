// The configuration tool as an application: start-up makes the main window
// and runs the "Configure Game" dialog once; the program ends with it.
#pragma once

#include "tool/main_wnd.h"

class Cwm_BaseApplication {
public:
    Cwm_BaseApplication();
    virtual ~Cwm_BaseApplication();

    // Start-up, the message loop (which ends at once once the quit message
    // is posted) and the end; returns the exit code.
    int Run(int argc, char** argv);

    // The main window, also the dialog's owner (nullptr when it could not
    // be made), and the help file's name.
    Cwm_MainWnd* m_pMainWnd = nullptr;
    const char* m_pszHelpFilePath = nullptr;

protected:
    // Background colour, main window, help file name, standard start-up.
    virtual bool InitInstance();
    virtual int ExitInstance();
    void PostQuitMessage() { quitPosted_ = true; }

    int argc_ = 0;
    char** argv_ = nullptr;

private:
    Cwm_MainWnd mainWindow_;
    bool quitPosted_ = false;
};

class Cwm_Application : public Cwm_BaseApplication {
protected:
    // The base start-up, then the dialog, then the quit message.
    bool InitInstance() override;
};
