glBegin(GL_TRIANGLES);
	//face number 1
	glNormal3f(0.,1.,0.);
	glTexCoord2f(0.,0.);	glVertex3f(0.,0.,0.);
	glNormal3f(0.,1.,0.);
	glTexCoord2f(1.,0.);	glVertex3f(1.,0.,0.);
	glNormal3f(0.,1.,0.);
	glTexCoord2f(0.,1.);	glVertex3f(0.,0.5,-1.);
glEnd();