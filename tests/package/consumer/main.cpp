// Links the functions that tessarin_add_mesh generated; with no GL context here, nothing draws.
void drawBox();
void drawBall();
void drawEngineBall();
void drawBytesBall();
void drawScene();
void drawScene_Red_Pyramid();
void drawPanel();

int main(int argc, char**) {
    if (argc > 1000) {
        drawBox();
        drawBall();
        drawEngineBall();
        drawBytesBall();
        drawScene();
        drawScene_Red_Pyramid();
        drawPanel();
    }
    return 0;
}
