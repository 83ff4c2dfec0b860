// Frame routing, text fields with a real edit box, and drops through the registered OLE
// drop target with real data objects.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "module_state.h"
#include "test_editor.h"
#include "test_host.h"
#include "win32/drop_target.h"

namespace {

// Every Probe appends "<name>.<event>" here, so a test can check both which views were reached and
// in what order; fixtures clear it after setup so the first paint's draws are not counted.
std::vector<std::string> journal;

// Notes what reaches it; answers keys with a chosen result.
struct Probe : View {
    // keyAnswer is what onKeyDown returns; the key tests treat -1 as not handled, so the frame
    // asks the next view, and 1 as handled, which ends the search.
    Probe(const char* label, const Rect& r, int32_t keyAnswer = -1)
        : View(r), name(label), answer(keyAnswer) {}
    // The base draw still runs after the note, so the probe paints as a plain View would.
    void draw(Canvas* canvas) override {
        journal.push_back(name + ".draw");
        View::draw(canvas);
    }
    // The point is kept as given; the overlap test expects (60, 60) for a view starting at (50,
    // 50), so points arrive in frame coordinates, not relative to the view.
    void onMouseDown(Canvas*, Point p) override {
        journal.push_back(name + ".click");
        lastClick = p;
    }
    int32_t onKeyDown(KeyEvent&) override {
        journal.push_back(name + ".key");
        return answer;
    }
    // Always true, so frame->onWheel answering false means no probe was under the cursor.
    bool onWheel(Canvas*, Point, float) override {
        journal.push_back(name + ".wheel");
        return true;
    }
    // Always true, so a frame answer of true means a probe took the drop.
    bool onDrop(void**, int32_t, int32_t, Point) override {
        journal.push_back(name + ".drop");
        return true;
    }
    void loseFocus(Canvas*) override { journal.push_back(name + ".loseFocus"); }
    // Counts calls: the modal test expects 2 (added, then made modal), and the older-form test
    // expects 0 after addView.
    bool onAttach(View*) override {
        ++attached;
        return true;
    }
    // Counted on setModal(nullptr) and on removeView, as the modal and removal tests check.
    bool onDetach(View*) override {
        ++detached;
        return true;
    }
    std::string name;
    int32_t answer;
    Point lastClick;
    int32_t attached = 0;
    int32_t detached = 0;
};

// Two probes overlap in the square 50..100: a spans 10..100 and b spans 50..150, with b added
// second.
class Routing : public ::testing::Test {
   protected:
    void SetUp() override {
        setToolkit(corvaleToolkit);
        journal.clear();
        frame = new EditorFrame(Rect(0, 0, editorWidth, editorHeight), host.handle, nullptr);
        a = new Probe("a", Rect(10, 10, 100, 100));
        b = new Probe("b", Rect(50, 50, 150, 150));
        frame->addView(a);
        frame->addView(b);
        // Lets the first paint happen; idle draws nothing until it has, as
        // IdleRedrawsOnlyDirtyViewsAndOnlyAfterTheFirstPaint shows.
        pumpMessages(40);  // the first paint
        journal.clear();
    }
    void TearDown() override {
        delete frame;
        // Restores the newer form so that a test which switched to lumbrelToolkit does not leave
        // it in force for the next test.
        setToolkit(corvaleToolkit);
    }
    HostWindow host{editorWidth, editorHeight};
    EditorFrame* frame = nullptr;
    Probe* a = nullptr;
    Probe* b = nullptr;
};

TEST_F(Routing, OverlapGoesToTheLaterViewWhichIsDrawnOnTop) {
    runInput([] { clickAt(sx(60), sy(60)); });
    // (60, 60) lies in both probes; only b, the later one, gets the click, while drawing goes a
    // then b, so b is on top.
    EXPECT_EQ(journal, std::vector<std::string>{"b.click"});
    EXPECT_EQ(b->lastClick, Point(60, 60));
    journal.clear();
    frame->drawView(nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.draw", "b.draw"}));
}

// Both edges count as inside: a (10..100) takes x = 100 but not 101, b takes (150, 150) but not
// 151, and x = 9 misses a.
TEST_F(Routing, EdgesAreInside) {
    struct Case {
        Point p;
        const char* expected;
    } cases[] = {{{100, 20}, "a.click"}, {{10, 10}, "a.click"}, {{150, 150}, "b.click"},
                 {{101, 20}, nullptr},   {{9, 30}, nullptr},    {{151, 150}, nullptr}};
    for (const Case& c : cases) {
        journal.clear();
        // Called straight on the frame with no canvas, so no window input or cursor is involved.
        frame->onMouseDown(nullptr, c.p);
        if (c.expected) {
            EXPECT_EQ(journal, std::vector<std::string>{c.expected}) << c.p.x << "," << c.p.y;
        } else {
            EXPECT_TRUE(journal.empty()) << c.p.x << "," << c.p.y;
        }
    }
    // A view that does not take the mouse is passed over.
    b->setMouseEnabled(false);
    journal.clear();
    // With b passed over, (60, 60) falls through to a underneath it.
    frame->onMouseDown(nullptr, Point(60, 60));
    EXPECT_EQ(journal, std::vector<std::string>{"a.click"});
}

TEST_F(Routing, ModalViewCapturesMouseKeysFollowFocusFirstAndDropsAreRefused) {
    Probe* modal = new Probe("modal", Rect(200, 10, 300, 60), 1);
    frame->addView(modal);
    // setModal answers 1 when it takes a view; a second view is refused with 0 while one is modal,
    // and the first stays.
    EXPECT_EQ(frame->setModal(modal), 1);
    EXPECT_EQ(modal->attached, 2);  // added, then made modal
    EXPECT_EQ(frame->setModal(a), 0);

    // Inside a and b but outside the modal view, so nobody gets the press.
    frame->onMouseDown(nullptr, Point(60, 60));
    EXPECT_TRUE(journal.empty());
    frame->onMouseDown(nullptr, Point(250, 30));
    EXPECT_EQ(journal, std::vector<std::string>{"modal.click"});

    journal.clear();
    frame->focusView = a;
    KeyEvent key{0, 12, 0};
    // The focused view a is asked first and answers -1; the modal view then answers 1, and b is
    // never asked.
    EXPECT_EQ(frame->onKeyDown(key), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.key", "modal.key"}));
    // Refused while a view is modal, whether or not a view has the focus.
    EXPECT_FALSE(frame->onDrop(nullptr, 0, dropText, Point(60, 60)));
    frame->focusView = nullptr;
    EXPECT_FALSE(frame->onDrop(nullptr, 0, dropText, Point(60, 60)));

    // Clearing the modal view answers 1 and detaches it once.
    EXPECT_EQ(frame->setModal(nullptr), 1);
    EXPECT_EQ(modal->detached, 1);
    journal.clear();
    // Without a modal view the drop follows the click rule and reaches b, the later view at (60,
    // 60).
    EXPECT_TRUE(frame->onDrop(nullptr, 0, dropText, Point(60, 60)));
    EXPECT_EQ(journal, std::vector<std::string>{"b.drop"});
}

TEST_F(Routing, KeysSearchFromTheLastChildAndStopAtTheFirstAnswer) {
    b->answer = -1;
    a->answer = 1;
    KeyEvent key{0, 13, 0};
    // b answers -1, so the search goes on to a, which answers 1 and ends it; with every view at -1
    // the frame answers -1.
    EXPECT_EQ(frame->onKeyDown(key), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.key", "a.key"}));
    a->answer = -1;
    EXPECT_EQ(frame->onKeyDown(key), -1);
}

TEST_F(Routing, ClickEndsTheFocusBeforeAnyViewIsAsked) {
    frame->focusView = a;
    // (5, 200) is outside both probes, yet a still loses the focus and focusView is cleared.
    runInput([] { clickAt(sx(5), sy(200)); });
    EXPECT_EQ(journal, std::vector<std::string>{"a.loseFocus"});
    EXPECT_EQ(frame->focusView, nullptr);
}

TEST_F(Routing, WheelGoesToTheViewUnderTheCursor) {
    runInput([] {
        mouseMove(sx(20), sy(20));
        pause(30);
    });
    // The point argument is (0, 0) each time; routing follows the real cursor, moved beforehand:
    // (20, 20) is over a only, (60, 60) over b on top, (200, 200) over nothing.
    EXPECT_TRUE(frame->onWheel(nullptr, Point(0, 0), 1.0f));
    runInput([] {
        mouseMove(sx(60), sy(60));
        pause(30);
    });
    EXPECT_TRUE(frame->onWheel(nullptr, Point(0, 0), 1.0f));
    runInput([] {
        mouseMove(sx(200), sy(200));
        pause(30);
    });
    EXPECT_FALSE(frame->onWheel(nullptr, Point(0, 0), 1.0f));
    EXPECT_EQ(journal, (std::vector<std::string>{"a.wheel", "b.wheel"}));

    // A modal view takes the wheel in the newer form, not in the older one.
    journal.clear();
    frame->setModal(a);
    runInput([] {
        mouseMove(sx(120), sy(120));
        pause(30);
    });
    // The cursor at (120, 120) is over b only, so the a.wheel note shows the modal view took the
    // wheel in the newer form.
    frame->onWheel(nullptr, Point(0, 0), 1.0f);
    setToolkit(lumbrelToolkit);
    // Same frame after switching to the older form: the wheel now reaches b under the cursor
    // despite the modal view.
    frame->onWheel(nullptr, Point(0, 0), 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.wheel", "b.wheel"}));
    frame->setModal(nullptr);
}

TEST_F(Routing, IdleRedrawsOnlyDirtyViewsAndOnlyAfterTheFirstPaint) {
    frame->idle();
    EXPECT_TRUE(journal.empty());  // nothing dirty
    a->markDirty(true);
    frame->idle();
    EXPECT_EQ(journal, std::vector<std::string>{"a.draw"});
    // Drawing a dirty view in idle clears its flag, so the next idle has nothing to do.
    EXPECT_FALSE(a->isDirty());

    // A new frame has not been painted yet: idle waits for that.
    EditorFrame* fresh = new EditorFrame(Rect(0, 0, 100, 100), host.handle, nullptr);
    Probe* c = new Probe("c", Rect(0, 0, 20, 20));
    fresh->addView(c);
    c->markDirty(true);
    journal.clear();
    fresh->idle();
    EXPECT_TRUE(journal.empty());
    // Stays true until the paint message has been handled; pumping messages clears it.
    EXPECT_TRUE(fresh->firstDrawPending);
    pumpMessages(40);
    EXPECT_FALSE(fresh->firstDrawPending);
    journal.clear();
    c->markDirty(true);
    fresh->idle();
    EXPECT_EQ(journal, std::vector<std::string>{"c.draw"});
    delete fresh;
}

TEST_F(Routing, OlderFormFrameKeepsDirtyFlagsAcrossAFullDrawAndSkipsAttach) {
    setToolkit(lumbrelToolkit);
    EditorFrame* older = new EditorFrame(Rect(0, 0, 100, 100), host.handle, nullptr);
    Probe* c = new Probe("c", Rect(0, 0, 20, 20));
    // Made after the switch to lumbrelToolkit, so it is built in the older form.
    EXPECT_TRUE(c->isDirty());  // views start dirty in the older form
    older->addView(c);
    EXPECT_EQ(c->attached, 0);
    older->drawView(nullptr);
    EXPECT_TRUE(c->isDirty());
    // The frame itself starts dirty too: the first idle draws everything, and that
    // full draw again leaves the child dirty; the next idle redraws the child alone.
    journal.clear();
    // First idle: the frame's own dirty flag makes a full draw, which reaches c but leaves it
    // dirty.
    older->idle();
    EXPECT_EQ(journal, std::vector<std::string>{"c.draw"});
    EXPECT_TRUE(c->isDirty());
    journal.clear();
    // Second idle: only c is dirty, so c alone is drawn, and this time its flag clears.
    older->idle();
    EXPECT_EQ(journal, std::vector<std::string>{"c.draw"});
    EXPECT_FALSE(c->isDirty());
    journal.clear();
    older->idle();
    EXPECT_TRUE(journal.empty());
    delete older;
}

TEST_F(Routing, RemovingViewsReleasesThemAndForgetsFocusAndModal) {
    Probe* c = new Probe("c", Rect(0, 0, 5, 5));
    frame->addView(c);
    // The extra reference keeps c alive after removeView releases it, so referenceCount can still
    // be read; the release at the end drops it.
    c->retain();
    frame->focusView = c;
    EXPECT_TRUE(frame->removeView(c, true));
    EXPECT_EQ(c->referenceCount(), 1);
    EXPECT_EQ(c->detached, 1);
    EXPECT_EQ(frame->focusView, nullptr);
    EXPECT_FALSE(frame->isChild(c));
    EXPECT_EQ(frame->viewCount(), 2);
    // After removal index 0 is a and 1 is b; 2 and -1 are out of range and give nullptr.
    EXPECT_EQ(frame->getView(1), b);
    EXPECT_EQ(frame->getView(2), nullptr);
    EXPECT_EQ(frame->getView(-1), nullptr);
    c->release();
    // Growing past the first block of entries keeps every view.
    for (int i = 0; i < 45; ++i) EXPECT_TRUE(frame->addView(new Probe("x", Rect(0, 0, 1, 1))));
    // The two fixture probes plus the 45 added.
    EXPECT_EQ(frame->viewCount(), 47);
}

class TextEditing : public ::testing::Test {
   protected:
    void SetUp() override {
        // Installed before the editor opens and removed after it is deleted, bracketing its whole
        // life.
        installModifierReader();
        open = new OpenEditor(corvaleForm, corvaleToolkit, host.handle);
        editor = open->editor;
    }
    void TearDown() override {
        delete open;
        removeModifierReader();
    }
    // Finds the "Edit" child of the editor window; nullptr whenever no field is being edited.
    HWND editBox() { return FindWindowExA(open->window(), nullptr, "Edit", nullptr); }
    HostWindow host{editorWidth, editorHeight};
    OpenEditor* open = nullptr;
    TestEditor* editor = nullptr;
};

TEST_F(TextEditing, ReturnEndsEditingAndReportsTheNewTextOnce) {
    editor->text->setText("7");
    // (200, 110) is the text field; a single click there starts editing.
    runInput([] { clickAt(sx(200), sy(110)); });
    HWND box = editBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(editor->text->entry->nativeHandle(), box);
    EXPECT_EQ(editor->frame->focusView, editor->text);
    char shown[32];
    GetWindowTextA(box, shown, sizeof shown);
    EXPECT_STREQ(shown, "7");
    // The frame colours the box with the field's back colour.
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pumpMessages(30);
    // (70, 10) inside the box shows the field's back colour rgb(0, 64, 0).
    EXPECT_EQ(pixelAt(box, 70, 10), rgb(0, 64, 0));

    // Stands in for typing; Return then ends editing, destroys the box, clears the focus and
    // reports "42" once.
    SetWindowTextA(box, "42");
    runInput([] { typeKey(VK_RETURN); });
    EXPECT_EQ(editBox(), nullptr);
    EXPECT_EQ(editor->text->entry, nullptr);
    EXPECT_EQ(editor->frame->focusView, nullptr);
    EXPECT_EQ(editor->texts, std::vector<std::string>{"42"});
    char text[256];
    editor->text->getText(text);
    EXPECT_STREQ(text, "42");
}

// The window goes to a display of another scale while a field is edited: the editing
// ends as a click elsewhere ends it, with the typed text, and the box goes.
TEST_F(TextEditing, AScaleChangeEndsEditingKeepingTheTypedText) {
    runInput([] { clickAt(sx(200), sy(110)); });
    HWND box = editBox();
    ASSERT_NE(box, nullptr);
    SetWindowTextA(box, "abc");
    // 192 dots per inch over the base 96 gives the scale 2.0 checked next.
    SendMessageA(open->window(), WM_DPICHANGED, MAKEWPARAM(192, 192), 0);
    EXPECT_DOUBLE_EQ(editor->scale, 2.0);
    EXPECT_EQ(editBox(), nullptr);
    EXPECT_EQ(editor->text->entry, nullptr);
    EXPECT_EQ(editor->frame->focusView, nullptr);
    EXPECT_EQ(editor->texts, std::vector<std::string>{"abc"});
}

TEST_F(TextEditing, UnchangedTextReportsNothing) {
    editor->text->setText("5");
    runInput([] { clickAt(sx(200), sy(110)); });
    ASSERT_NE(editBox(), nullptr);
    // The text stays "5", so ending the edit adds nothing to texts.
    runInput([] { typeKey(VK_RETURN); });
    EXPECT_EQ(editBox(), nullptr);
    EXPECT_TRUE(editor->texts.empty());
}

TEST_F(TextEditing, ClickOnAnotherControlEndsEditingBeforeThatControlGetsIt) {
    runInput([] { clickAt(sx(200), sy(110)); });
    HWND box = editBox();
    ASSERT_NE(box, nullptr);
    SetWindowTextA(box, "abc");
    // changes lists the text before the toggle, so editing ended before the toggle handled its
    // click.
    runInput([] { clickAt(sx(150), sy(30)); });  // the toggle
    EXPECT_EQ(editBox(), nullptr);
    ASSERT_EQ(editor->changes.size(), 2u);
    EXPECT_EQ(editor->changes[0].tag, tagText);
    EXPECT_EQ(editor->changes[1].tag, tagToggle);
    EXPECT_EQ(editor->texts, std::vector<std::string>{"abc"});
}

TEST_F(TextEditing, DoubleClickStyleStartsEditingOnlyOnADoubleClick) {
    runInput([] { clickAt(sx(60), sy(170)); });
    EXPECT_EQ(editBox(), nullptr);
    // Pumping past the double-click time keeps this click from pairing with the first one.
    pumpMessages(400);  // well past the double-click time
    runInput([] { clickAt(sx(60), sy(170)); });
    EXPECT_EQ(editBox(), nullptr);
    // Two clicks in one input run form a double click, which opens the box and focuses doubleText.
    runInput([] {
        clickAt(sx(60), sy(170));
        clickAt(sx(60), sy(170));
    });
    EXPECT_NE(editBox(), nullptr);
    EXPECT_EQ(editor->frame->focusView, editor->doubleText);
}

// A data object handing out text or a file list in global memory.
class DataObject : public IDataObject {
   public:
    // Copies content including its terminating nul into a moveable global block.
    static DataObject* text(const char* content) {
        DataObject* d = new DataObject(CF_TEXT);
        size_t n = strlen(content) + 1;
        d->block = GlobalAlloc(GMEM_MOVEABLE, n);
        memcpy(GlobalLock(d->block), content, n);
        GlobalUnlock(d->block);
        return d;
    }
    // Lays out a DROPFILES header, then each name with its nul; the extra byte and GMEM_ZEROINIT
    // end the list with a second nul and leave fWide 0, so the names are ANSI. Example: {"C:\\a"}
    // needs sizeof(DROPFILES) + 1 + 5 bytes.
    static DataObject* files(const std::vector<std::string>& names) {
        DataObject* d = new DataObject(CF_HDROP);
        size_t bytes = sizeof(DROPFILES) + 1;
        for (const std::string& n : names) bytes += n.size() + 1;
        d->block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        char* base = static_cast<char*>(GlobalLock(d->block));
        DROPFILES* header = reinterpret_cast<DROPFILES*>(base);
        header->pFiles = sizeof(DROPFILES);
        char* p = base + sizeof(DROPFILES);
        for (const std::string& n : names) {
            memcpy(p, n.c_str(), n.size() + 1);
            p += n.size() + 1;
        }
        GlobalUnlock(d->block);
        return d;
    }
    // CF_BITMAP with no block: QueryGetData always fails, so a drop of it ends with
    // DROPEFFECT_NONE.
    static DataObject* nothing() { return new DataObject(CF_BITMAP); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // The count starts at 1 for the creator, who must Release; the object deletes itself at zero.
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG n = --references;
        if (n == 0) delete this;
        return n;
    }
    // Each call hands out a fresh copy of the block with pUnkForRelease null, so the receiver owns
    // and frees it; fetches counts only these successful calls.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* medium) override {
        if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
        ++fetches;
        medium->tymed = TYMED_HGLOBAL;
        medium->pUnkForRelease = nullptr;
        SIZE_T n = GlobalSize(block);
        medium->hGlobal = GlobalAlloc(GMEM_MOVEABLE, n);
        memcpy(GlobalLock(medium->hGlobal), GlobalLock(block), n);
        GlobalUnlock(medium->hGlobal);
        GlobalUnlock(block);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // Needs the object's own format, HGLOBAL among the asked media, and a block to copy.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
        return f && f->cfFormat == format && (f->tymed & TYMED_HGLOBAL) && block ? S_OK
                                                                                 : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    int32_t fetches = 0;

   private:
    // Private, with a private destructor, so objects come only from the factories and are deleted
    // only by Release.
    explicit DataObject(CLIPFORMAT f) : format(f) {}
    virtual ~DataObject() {
        if (block) GlobalFree(block);
    }
    CLIPFORMAT format;
    HGLOBAL block = nullptr;
    ULONG references = 1;
};

std::string tempFolder() {
    char path[MAX_PATH];
    // GetTempPathA ends the path with a backslash, so callers append file names directly.
    GetTempPathA(MAX_PATH, path);
    return path;
}

void writeFile(const std::string& path, const std::string& content) {
    // CREATE_ALWAYS overwrites a file left by an earlier run.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(f);
}

// Builds a shell link through COM and saves it with IPersistFile, which takes a wide path, hence
// the conversion; false if either the creation or the save fails.
bool makeLink(const std::string& link, const std::string& target) {
    IShellLinkA* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&shellLink)))) {
        return false;
    }
    shellLink->SetPath(target.c_str());
    IPersistFile* file = nullptr;
    bool saved = false;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        WCHAR wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
        saved = SUCCEEDED(file->Save(wide, TRUE));
        file->Release();
    }
    shellLink->Release();
    return saved;
}

class Drops : public TextEditing {
   protected:
    // Fetched from the frame's window on each use rather than kept.
    DropTarget* target() { return win32Window(editor->frame)->registeredDropTarget(); }
    // (280, 150) is the drop view; drops go to the view under the real cursor, so the cursor is
    // moved there first.
    void pointAtDropView() {
        runInput([] {
            mouseMove(sx(280), sy(150));
            pause(30);
        });
    }
    // Plays a drag source: offers copy or move on enter and again on over, requires over to agree
    // with enter, then drops. Returns the entered effect: move with no keys, copy with MK_CONTROL,
    // none for data the view cannot read.
    DWORD drop(DataObject* data, DWORD keys = 0) {
        POINTL p = {sx(280), sy(150)};
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(target()->DragEnter(data, keys, p, &effect), S_OK);
        DWORD entered = effect;
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(target()->DragOver(keys, p, &effect), S_OK);
        EXPECT_EQ(effect, entered);
        EXPECT_EQ(target()->Drop(data, keys, p, &effect), S_OK);
        return entered;
    }
};

TEST_F(Drops, TargetIsRegisteredAndAnswersTheDropInterfacesOnly) {
    ASSERT_NE(target(), nullptr);
    IUnknown* asked = nullptr;
    // A successful QueryInterface adds a reference to the same object, hence the Release.
    EXPECT_EQ(target()->QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&asked)), S_OK);
    EXPECT_EQ(asked, static_cast<IUnknown*>(target()));
    asked->Release();
    EXPECT_EQ(target()->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&asked)),
              E_NOINTERFACE);
    EXPECT_EQ(asked, nullptr);
}

TEST_F(Drops, TextReachesTheViewUnderTheCursorWithTheEffectOfTheKeys) {
    pointAtDropView();
    DataObject* data = DataObject::text("hello drop");
    EXPECT_EQ(drop(data), static_cast<DWORD>(DROPEFFECT_MOVE));
    EXPECT_EQ(editor->drops->lastKind, dropText);
    EXPECT_EQ(editor->drops->text, "hello drop");
    // The same data object is dropped twice; the count reaching 2 shows each drop was delivered.
    EXPECT_EQ(drop(data, MK_CONTROL), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(editor->drops->drops, 2);
    data->Release();

    DataObject* other = DataObject::nothing();
    EXPECT_EQ(drop(other), static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(editor->drops->drops, 2);
    other->Release();
}

TEST_F(Drops, FileListSkipsANameThatCannotBeFetched) {
    pointAtDropView();
    // A name of over 1500 characters; the view still gets the other two names in order, so this
    // one does not end the list.
    std::string tooLong = "C:\\" + std::string(1500, 'x') + ".wav";
    DataObject* data = DataObject::files({"C:\\one.wav", tooLong, "C:\\three.wav"});
    drop(data);
    EXPECT_EQ(editor->drops->lastKind, dropFiles);
    EXPECT_EQ(editor->drops->names, (std::vector<std::string>{"C:\\one.wav", "C:\\three.wav"}));
    data->Release();
}

TEST_F(Drops, LinksAreResolvedToTheShortPathOfTheirTarget) {
    pointAtDropView();
    std::string folder = tempFolder();
    std::string targetFile = folder + "gui drop target file.txt";
    writeFile(targetFile, "target");
    // Upper-case ".LNK" is still resolved; the broken ".lnk" is not a shell link and passes
    // through unchanged, as does the plain file.
    std::string link = folder + "gui drop link.LNK";
    ASSERT_TRUE(makeLink(link, targetFile));
    std::string broken = folder + "gui broken.lnk";
    writeFile(broken, "not a shell link");
    char shortPath[MAX_PATH];
    ASSERT_GT(GetShortPathNameA(targetFile.c_str(), shortPath, MAX_PATH), 0u);

    DataObject* data = DataObject::files({link, broken, targetFile});
    drop(data);
    ASSERT_EQ(editor->drops->names.size(), 3u);
    EXPECT_STREQ(editor->drops->names[0].c_str(), shortPath);
    EXPECT_EQ(editor->drops->names[1], broken);
    EXPECT_EQ(editor->drops->names[2], targetFile);
    data->Release();
    DeleteFileA(link.c_str());
    DeleteFileA(broken.c_str());
    DeleteFileA(targetFile.c_str());
}

TEST_F(Drops, NoDropWhileATextFieldIsEdited) {
    runInput([] { clickAt(sx(200), sy(110)); });
    ASSERT_NE(editBox(), nullptr);
    pointAtDropView();
    DataObject* data = DataObject::text("refused");
    POINTL p = {sx(280), sy(150)};
    // Effect starts at 0 and the results are not checked; only the drop count matters.
    DWORD effect = 0;
    target()->DragEnter(data, 0, p, &effect);
    target()->Drop(data, 0, p, &effect);
    EXPECT_EQ(editor->drops->drops, 0);
    data->Release();
}

// Whether the calling thread has OLE (or COM) initialised; the probe leaves it as it was.
bool threadHasOle() {
    // S_FALSE means COM was already initialised, and RPC_E_CHANGED_MODE means it was initialised
    // in the other mode. S_FALSE also succeeds and adds a count, so the CoUninitialize balances it
    // as well as an S_OK.
    HRESULT answer = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(answer)) CoUninitialize();
    return answer == S_FALSE || answer == RPC_E_CHANGED_MODE;
}

// A host may make plug-ins on a loader thread and delete them on another: neither thread's
// OLE changes, and the host's own initialisation survives.
TEST(OleLifetime, EditorMadeAndDeletedOnOtherThreadsLeavesTheirOleAlone) {
    for (const ToolkitForm* form : {&corvaleToolkit, &lumbrelToolkit}) {
        TestEffect* effect = nullptr;
        bool loaderHasOle = true;
        std::thread loader([&] {
            // The editor is not kept in a variable; the next test reaches it through
            // effect->editor, and here only effect is deleted.
            effect = new TestEffect(corvaleForm);
            new TestEditor(effect, *form);
            loaderHasOle = threadHasOle();
        });
        loader.join();
        EXPECT_FALSE(loaderHasOle) << form->name;
        bool hostHadOle = false, hostKeptOle = false;
        std::thread closer([&] {
            // The closer plays a host that initialised OLE itself before deleting the plug-in,
            // then checks that OLE is still there.
            hostHadOle = SUCCEEDED(OleInitialize(nullptr));
            delete effect;
            hostKeptOle = threadHasOle();
            if (hostHadOle) OleUninitialize();
        });
        closer.join();
        EXPECT_TRUE(hostHadOle) << form->name;
        EXPECT_TRUE(hostKeptOle) << form->name;
    }
    // Leaves the newer form in force for later tests.
    setToolkit(corvaleToolkit);
}

// OLE comes and goes with each frame on the interface thread, so an editor made on
// another thread still takes drops, in both forms.
TEST(OleLifetime, FrameInitialisesOleOnTheInterfaceThreadForItsLife) {
    HostWindow host(editorWidth, editorHeight);
    // The checks below rely on this thread starting without OLE.
    ASSERT_FALSE(threadHasOle()) << "an earlier test left OLE initialised";
    for (const ToolkitForm* form : {&corvaleToolkit, &lumbrelToolkit}) {
        TestEffect* effect = nullptr;
        std::thread loader([&] {
            effect = new TestEffect(corvaleForm);
            new TestEditor(effect, *form);
        });
        loader.join();
        // Opening on this thread initialises OLE for the frame's life and registers its drop
        // target.
        effect->dispatch(opEditorOpen, 0, 0, host.handle, 0);
        pumpMessages(30);
        ASSERT_NE(effect->editor, nullptr);
        EditorFrame* frame = static_cast<TestEditor*>(effect->editor)->frame;
        ASSERT_NE(frame, nullptr);
        EXPECT_NE(win32Window(frame)->registeredDropTarget(), nullptr) << form->name;
        EXPECT_TRUE(threadHasOle()) << form->name;
        effect->dispatch(opEditorClose, 0, 0, nullptr, 0);
        // Closing the editor ends that initialisation.
        EXPECT_FALSE(threadHasOle()) << form->name;
        delete effect;
        // Lets the remaining window messages run before the next form starts.
        pumpMessages(10);
    }
    setToolkit(corvaleToolkit);
}

}  // namespace
