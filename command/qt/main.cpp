// leadernote for Linux: the leader dialog on Qt 6 Widgets. The host starts it
// without arguments; the exchange and settings files lie beside the executable.
#include <QApplication>

#include "Form1View.h"
#include <leadernote/Platform.h>
#include "Unit1.h"

int main(int argc, char** argv) {
    (void)argc;
    TForm1View::PrepareProcess();
    // Qt sees the program name only: no command-line option is read.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TForm1View::PrepareApplication(app);

    TForm1View view;
    TForm1 form(view, leadernote::platform::ExecutablePath());
    view.Attach(form);
    view.show();
    app.exec();
    return 0;
}
