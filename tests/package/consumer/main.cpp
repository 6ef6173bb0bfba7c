// Links the functions that tessarin_add_mesh generated; with no GL context here, nothing draws.
void drawBox();
void drawBall();
void drawEngineBall();

int main(int argc, char**) {
    if (argc > 1000) {
        drawBox();
        drawBall();
        drawEngineBall();
    }
    return 0;
}
