	//Setting up arrays

	double Varray[] = {
	0.,0.,0.,
	1.,0.,0.,
	0.,0.5,-1.	};
	//Use this array if you have SMOOTH SHADING
	double Narray[] = {
	0.,1.,0.,
	0.,1.,0.,
	0.,1.,0.	};
	//Texture array
	double TCarray[] = {
	0.,0.,
	1.,0.,
	0.,1.	};


	glEnableClientState(GL_VERTEX_ARRAY);
	glVertexPointer( 3, GL_DOUBLE, 0, Varray);
	glEnableClientState(GL_NORMAL_ARRAY);
	glNormalPointer( GL_DOUBLE, 0, Narray);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);
	glDrawArrays( GL_TRIANGLES, 0, 3);

