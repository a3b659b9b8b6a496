#pragma once

#include "host/screenhack.h"
#include "ombrel/ombrel_private.h"
#include "platform/ScreenSaverView.h"

#include <memory>

class UserDefaultsController;

// The host of an X11 display hack: finds the hack's function table in its own bundle, merges the hack's
// switches and defaults with the built-in ones, keeps its resource database, and runs the hack's
// callbacks frame by frame on an emulated display whose root window is this view.
class DrowselView : public ScreenSaverView {
public:
    DrowselView(const QRect &frame, bool isPreview, QWidget *parent = nullptr);
    ~DrowselView() override;

    PrefsReader *prefsReader() { return m_prefsReader.get(); }
    UserDefaultsController *userDefaultsController();
    drowsel_function_table *functionTable() const { return dwft; }

    bool hasConfigureSheet() const override { return true; }
    QWidget *configureSheet() override;
    static bool performGammaFade() { return true; }

protected:
    virtual void prepareContext() {}
    virtual void resizeContext() {}

    drowsel_function_table *findFunctionTable();
    void setShellPath();
    void setResourcesEnv(const QString &name);

    drowsel_function_table *dwft = nullptr;
    std::unique_ptr<PrefsReader> m_prefsReader;
    bool setup_p = false;
    bool initted_p = false;
    bool resized_p = false;
    double next_frame_time = 0;
    Display *xdpy = nullptr;
    Window xwindow = nullptr;
    void *xdata = nullptr;
    fps_state *fpst = nullptr;

private:
    QString className() const;
};

// Defines a saver bundle's principal class, an empty subclass of BASE, and exports its factory.
#define DROWSEL_PRINCIPAL_CLASS(CLASS, BASE)                                                   \
    class CLASS : public BASE {                                                                \
    public:                                                                                    \
        using BASE::BASE;                                                                      \
    };                                                                                         \
    extern "C" __attribute__((visibility("default"))) ScreenSaverView *CLASS##_create(        \
        const QRect &frame, bool isPreview)                                                    \
    {                                                                                          \
        return new CLASS(frame, isPreview);                                                    \
    }
