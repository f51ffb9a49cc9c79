// The windows the tests of the forms layer open, one table for every
// backend's tests: a main test window, a modal dialog, and a few windows of
// another shape for the cases that need one.
#pragma once

#include "platform/forms.h"

namespace prt::forms::test_forms {

// frmTest, the start-up window: every kind of control but a picture box, a
// frame holding two of the three option buttons, a disabled button, a
// three-character box and an eight-byte code-page-932 box, a link label
// whose caption holds an ampersand, and a menu whose access keys are shared.
//   tab order: txtA 0, txtB 1 (limit 3), hsA 2 (0..255, 1/32), chkA 3,
//              optA 4 (selected) and optB 5 in fraA, optC 6 (selected),
//              cmdA 7, cmdOff 8 (disabled), lstA 9, txtName 10 (8 bytes)
//   no tab stop: fraA, lblA (link)
//   menus: &File (&Open, -, &Plain, &Outline: O twice), then the command
//          &Find on the bar (F twice)
extern const FormSpec kTestSpec;
// frmDlg, the modal dialog: txtD 0 (designed text "designed"), chkD 1,
// cmdClose 2 (the cancel button), cmdMessage 3.
extern const FormSpec kDialogSpec;
// frmFirst: the first tab index belongs to a disabled button, and the table
// lists its text boxes out of tab order: txtLate 5, txtEarly 2.
extern const FormSpec kFirstSpec;
// frmPicture: txtA 0, picP 1 (a picture box, which takes the focus) and
// the link label lblA. A picture box in frmTest would change every Tab
// cycle the cases walk there.
extern const FormSpec kPictureSpec;

}  // namespace prt::forms::test_forms
