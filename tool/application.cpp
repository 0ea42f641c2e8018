#include "tool/application.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "tool/config_dlg.h"
#include "tool/message_box.h"
#include "tool/string_table.h"

Cwm_BaseApplication::Cwm_BaseApplication() = default;
Cwm_BaseApplication::~Cwm_BaseApplication() = default;

bool Cwm_BaseApplication::InitInstance() {
    // 1. Every dialog on light grey.
    Fl::background(192, 192, 192);
    // 2. The main window behind the dialog.
    if (mainWindow_.Create("Use The Dialog Box", 92, 70, 228, 91)) {
        m_pMainWnd = &mainWindow_;
        Fl_Window* window = m_pMainWnd->Window();
        window->show(argc_, argv_);
        m_pMainWnd->UpdateWindow();
    } else {
        ErrorMessageBox(nullptr, MB_ICONINFORMATION, IDS_CANNOT_CREATE_WINDOW, "Main");
    }
    // 3. The help file is looked for by its bare name; nothing opens it.
    m_pszHelpFilePath = "TRUDCONF.HLP";
    // 4. Nothing else to set up.
    return true;
}

int Cwm_BaseApplication::ExitInstance() {
    if (m_pMainWnd != nullptr && m_pMainWnd->Window() != nullptr) {
        m_pMainWnd->Window()->hide();
    }
    Fl::flush();
    return 0;
}

int Cwm_BaseApplication::Run(int argc, char** argv) {
    argc_ = argc;
    argv_ = argv;
    if (InitInstance()) {
        // The loop ends as soon as the quit message is there.
        while (!quitPosted_ && Fl::first_window() != nullptr) {
            Fl::wait();
        }
    }
    return ExitInstance();
}

bool Cwm_Application::InitInstance() {
    Cwm_BaseApplication::InitInstance();
    // 5. The dialog, owned by the main window.
    Cwm_ConfigDlg dialog(m_pMainWnd != nullptr ? m_pMainWnd->Window() : nullptr);
    if (dialog.DoModal() == -1) {
        ErrorMessageBox(Fl::first_window(), MB_ICONSTOP, IDS_CANNOT_CREATE_DIALOG, "CONFIG");
    }
    // 6. The program ends with the dialog.
    PostQuitMessage();
    return true;
}
