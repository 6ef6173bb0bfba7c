	//Setting up arrays

	//Index Array
	GLubyte Farray[] = {
	0,1,2	};
	//Vertex Array
	double Varray[] = {
	0.,0.,0.,
	1.,0.,0.,
	0.,0.5,-1.	};
	//Use this array if you have FLAT SHADING
	double Narray[] = {
	0.,0.,0.,
	0.,0.,0.,
	0.,1.,0.	};
	//Use this array if you have SMOOTH SHADING
	double VNarray[] = {
	0.,1.,0.,
	0.,1.,0.,
	0.,1.,0.	};
	//Texture Coordinate array
	double TCarray[] = {
	0.,0.,
	1.,0.,
	0.,1.	};
 

	glEnableClientState(GL_VERTEX_ARRAY);
	glVertexPointer( 3, GL_DOUBLE, 0, Varray);
	glEnableClientState(GL_NORMAL_ARRAY);
	glNormalPointer( GL_DOUBLE, 0, VNarray);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glTexCoordPointer( 2, GL_DOUBLE, 0, TCarray);
	glDrawElements( GL_TRIANGLES,3,GL_UNSIGNED_BYTE, Farray);

