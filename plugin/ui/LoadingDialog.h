// The loading dialog, shown before the sign-in dialog when there is no session. The first one of
// a Creo session stays up for three seconds; later ones give way at once.
#pragma once

class LoadingDialog {
 public:
  // Returns when the sign-in dialog chain it leads to has ended.
  void showDialog();
};

// The body of the loading thread: waits three seconds, then marks loading as complete.
void loadingWorker() noexcept;
